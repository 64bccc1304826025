#include "recorder/Settings.h"

#include "platform/core/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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

// A key as the INI file spells it ("%20", "%U00E9") as the store names it.
QString unescapedKey(const QByteArray& spelled)
{
    QString key;
    for (qsizetype i = 0; i < spelled.size(); ++i) {
        bool ok = false;
        if (spelled[i] == '%' && i + 5 < spelled.size() && spelled[i + 1] == 'U') {
            const ushort unit = spelled.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                key += QChar(unit);
                i += 5;
                continue;
            }
        }
        if (spelled[i] == '%' && i + 2 < spelled.size()) {
            const ushort byte = spelled.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                key += QChar(byte);
                i += 2;
                continue;
            }
        }
        key += QChar::fromLatin1(spelled[i]);
    }
    return key;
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
    if (!v.isValid() || !readsAsMeant(key, v))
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
    if (v.isValid() && !readsAsMeant(key, v))
        return fallback;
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

QString Settings::string(const SettingKey& key) const
{
    return string(QString::fromLatin1(key.name), QString::fromLatin1(key.fallback));
}

bool Settings::boolean(const SettingKey& key) const
{
    return boolean(QString::fromLatin1(key.name), QLatin1String(key.fallback) == QLatin1String("true"));
}

void Settings::reload()
{
    store_.sync();
}

std::optional<QString> Settings::unreadableLine(const QByteArray& content)
{
    const QList<BrokenLine> broken = brokenLines(content);
    if (broken.isEmpty())
        return std::nullopt;
    return broken.front().why;
}

QStringList Settings::unreadableKeys(const QByteArray& content)
{
    QStringList keys;
    for (const BrokenLine& line : brokenLines(content))
        if (!line.key.isEmpty())
            keys << line.key;
    return keys;
}

QList<Settings::BrokenLine> Settings::brokenLines(const QByteArray& content)
{
    // Qt's INI reader (6.4) reports none of these: a quote left open runs on
    // to the end of the file, and a final backslash joins the next line on,
    // so the keys below vanish into one value and are gone once it rewrites
    // the file. Only ';' starts a comment for it ('#' does not).
    QList<BrokenLine> broken;
    QString group;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QString where = "line " + QString::number(i + 1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            if (!line.contains(']')) {
                broken.append({where + " opens a section name it never closes", {}});
                group = QString(); // what follows belongs to no group it could name
                continue;
            }
            group = unescapedKey(line.mid(1, line.indexOf(']') - 1));
            if (group == "General")
                group.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QString key = equals < 0 ? QString() : unescapedKey(line.left(equals).trimmed());
        const QString fullKey = key.isEmpty() || group.isEmpty() ? key : group + "/" + key;
        if (hasUnbalancedQuote(line))
            broken.append({where + " has an unbalanced double quote", fullKey});
        else if (endsInJoiningBackslash(line))
            broken.append({where + " ends in a backslash that joins the next line to it", fullKey});
    }
    return broken;
}

qsizetype Settings::length(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList) {
        qsizetype total = 0;
        for (const QString& piece : value.toStringList())
            total += piece.size() + 2;
        return total;
    }
    return value.typeId() == QMetaType::QString ? value.toString().size() : 0;
}

std::optional<QString> Settings::whyUnreadable(const QString& key, const QVariant& value) const
{
    if (unreadableKeysNow().contains(key))
        return key + " is on a line that cannot be read cleanly";
    const qsizetype limit = settingKeys::maxLength(key);
    if (const qsizetype size = length(value); size > limit)
        return key + " holds " + QString::number(size) + " characters, more than its " + QString::number(limit);
    return std::nullopt;
}

bool Settings::readsAsMeant(const QString& key, const QVariant& value) const
{
    const std::optional<QString> why = whyUnreadable(key, value);
    if (!why)
        return true;
    if (!loggedUnreadable_.contains(key)) {
        loggedUnreadable_.insert(key);
        Log::write("settings: " + *why + "; it counts as its default");
    }
    return false;
}

const QStringList& Settings::unreadableKeysNow() const
{
    // Read again only when the file changed: the store reads on every call.
    const QFileInfo info(store_.fileName());
    const QString stamp = info.exists() ? QString::number(info.size()) + "@" +
                                              QString::number(info.lastModified().toMSecsSinceEpoch())
                                        : QString();
    if (stamp != fileStamp_) {
        fileStamp_ = stamp;
        QFile file(store_.fileName());
        unreadableKeys_ = file.open(QIODevice::ReadOnly) ? unreadableKeys(file.readAll()) : QStringList();
    }
    return unreadableKeys_;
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
    // What counts as its default is dropped, or the rewrite would store it
    // back as though it had been read cleanly.
    QStringList dropped;
    for (const QString& key : store_.allKeys()) {
        const std::optional<QString> unreadable = whyUnreadable(key, store_.value(key));
        if (!unreadable)
            continue;
        dropped << key;
        if (!why)
            why = *unreadable;
    }
    for (const QString& key : dropped)
        store_.remove(key);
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
