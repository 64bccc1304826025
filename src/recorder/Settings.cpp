#include "recorder/Settings.h"

#include <QStringList>

Settings::Settings() : store_(QSettings::NativeFormat, QSettings::UserScope, "Mervane", "Mervane") {}

QString Settings::string(const QString& key, const QString& fallback) const
{
    const QVariant v = store_.value(key);
    if (!v.isValid())
        return fallback;
    // The INI reader turns an unquoted value holding a comma into a list; that only
    // happens to hand-edited files (QSettings quotes what it writes), so the
    // pieces are put back together the way such a name is usually spelled.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return fallback;
}

void Settings::setString(const QString& key, const QString& value) { store_.setValue(key, value); }

bool Settings::boolean(const QString& key, bool fallback) const
{
    const QVariant v = store_.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() != QMetaType::QString)
        return fallback;
    const QString s = v.toString().trimmed().toLower();
    if (s == "true" || s == "1")
        return true;
    if (s == "false" || s == "0")
        return false;
    return fallback;
}

void Settings::setBoolean(const QString& key, bool value) { store_.setValue(key, value); }
