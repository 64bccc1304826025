#include "recorder/Settings.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QList>
#include <QStringList>

namespace {

// Copies of a damaged file are named Mervane.conf.bad, then .bad.2, .bad.3...
const QString kAsideSuffix = ".bad";

bool endsInJoiningBackslash(const QByteArray& line)
{
    qsizetype backslashes = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line[i] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 1;
}

bool hasUnbalancedQuote(const QByteArray& line)
{
    bool open = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i; // an escaped character, a quote included
        else if (line[i] == '"')
            open = !open;
    }
    return open;
}

// Where a copy of `path` holding `content` goes: none when one is there already.
std::optional<QString> freeAsidePath(const QString& path, const QByteArray& content)
{
    for (int n = 1;; ++n) {
        const QString candidate = path + kAsideSuffix + (n == 1 ? QString() : "." + QString::number(n));
        QFile existing(candidate);
        if (!existing.exists())
            return candidate;
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
            return std::nullopt;
    }
}

} // namespace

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

void Settings::setString(const QString& key, const QString& value)
{
    keepUnreadableFileAside();
    store_.setValue(key, value);
}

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

void Settings::setBoolean(const QString& key, bool value)
{
    keepUnreadableFileAside();
    store_.setValue(key, value);
}

std::optional<QString> Settings::unreadableLine(const QByteArray& content)
{
    // Qt's INI reader (6.4) reports none of these: a quote left open runs on
    // to the end of the file, and a final backslash joins the next line on,
    // so the keys below vanish into one value and are gone once it rewrites
    // the file. Only ';' starts a comment for it ('#' does not).
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QString where = "line " + QString::number(i + 1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && !line.contains(']'))
            return where + " opens a section name it never closes";
        if (hasUnbalancedQuote(line))
            return where + " has an unbalanced double quote";
        if (endsInJoiningBackslash(line))
            return where + " ends in a backslash that joins the next line to it";
    }
    return std::nullopt;
}

void Settings::keepUnreadableFileAside()
{
    // Once per store: what it writes is clean.
    if (checkedBeforeWriting_)
        return;
    checkedBeforeWriting_ = true;
    const QString path = store_.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // none yet: nothing to lose
    const QByteArray content = file.readAll();
    std::optional<QString> why = unreadableLine(content);
    if (!why && store_.status() == QSettings::FormatError)
        why = "its format is broken";
    if (!why)
        return;
    const std::optional<QString> aside = freeAsidePath(path, content);
    if (!aside) {
        Log::write("settings: " + path + " cannot be read cleanly (" + *why + "); a copy is kept already");
        return;
    }
    if (QFile::copy(path, *aside))
        Log::write("settings: " + path + " cannot be read cleanly (" + *why + "); copied to " + *aside);
    else
        Log::write("settings: " + path + " cannot be read cleanly (" + *why + "); could not copy it to " + *aside);
}
