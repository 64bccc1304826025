/*
 * Finds which installed application opens a MIME type, and its display name, by reading the
 * desktop's key files directly. An XdgFolders value supplies the search folders, so lookups depend
 * on the environment only through fromEnvironment(). A lookup goes from MIME type to desktop file
 * id, from id to entry file, and from there to a localized name. Nothing is cached: each lookup
 * reads the files again.
 */
#include "platform/desktop/DefaultApplications.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <map>

namespace platform {

namespace {

// An unset variable, an empty one and one holding only colons all yield the fallback.
QStringList splitDirs(const QByteArray& variable, const QStringList& fallback)
{
    const QString value = qEnvironmentVariable(variable.constData());
    QStringList dirs = value.split(':', Qt::SkipEmptyParts);
    return dirs.isEmpty() ? fallback : dirs;
}

QString dirOr(const QByteArray& variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable.constData());
    return value.isEmpty() ? fallback : value;
}

// One group of a desktop-style key file: key -> raw value.
using KeyGroup = std::map<QString, QString>;

// An unreadable file gives an empty group, the same as a file without that group, so callers need
// no separate error path.
KeyGroup readGroup(const QString& path, const QString& group)
{
    KeyGroup keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == "[" + group + "]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Requiring eq > 0 skips lines without a key. emplace keeps the first value when a key is
        // repeated.
        if (inGroup && eq > 0)
            keys.emplace(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

QStringList idsOf(const KeyGroup& group, const QString& mimeType)
{
    const auto it = group.find(mimeType);
    // The trailing semicolon usual in these lists adds no empty id: "a.desktop;b.desktop;" gives
    // two.
    return it == group.end() ? QStringList{} : it->second.split(';', Qt::SkipEmptyParts);
}

// The mimeapps.list files in the order they are consulted.
QStringList mimeappsLists(const XdgFolders& f)
{
    QStringList folders{f.configHome};
    folders += f.configDirs;
    folders.append(f.dataHome + "/applications");
    for (const QString& dir : f.dataDirs)
        folders.append(dir + "/applications");
    QStringList lists;
    for (const QString& folder : folders) {
        // Within a folder the desktop-specific lists outrank the plain one: with "gnome" current,
        // gnome-mimeapps.list comes before mimeapps.list.
        for (const QString& desktop : f.currentDesktops)
            lists.append(folder + "/" + desktop + "-mimeapps.list");
        lists.append(folder + "/mimeapps.list");
    }
    return lists;
}

// A desktop file id names applications/a-b.desktop or, for an id with
// dashes, a file in a subfolder (applications/a/b.desktop).
std::optional<QString> entryPath(const QString& desktopId, const XdgFolders& f)
{
    QStringList dataDirs{f.dataHome};
    dataDirs += f.dataDirs;
    for (const QString& dir : dataDirs) {
        const QString direct = dir + "/applications/" + desktopId;
        if (QFile::exists(direct))
            return direct;
        QString nested = desktopId;
        // Every dash becomes a slash, so "a-b-c.desktop" is tried as a/b/c.desktop. An id without
        // dashes is unchanged and not looked up twice.
        nested.replace('-', '/');
        if (nested != desktopId && QFile::exists(dir + "/applications/" + nested))
            return dir + "/applications/" + nested;
    }
    return std::nullopt;
}

bool installed(const QString& desktopId, const XdgFolders& f)
{
    const std::optional<QString> path = entryPath(desktopId, f);
    // A missing Hidden key reads as an empty string, so such an entry counts as installed.
    return path && readGroup(*path, "Desktop Entry")["Hidden"] != "true";
}

} // namespace

XdgFolders XdgFolders::fromEnvironment()
{
    const QString home = QDir::homePath();
    XdgFolders f;
    f.configHome = dirOr("XDG_CONFIG_HOME", home + "/.config");
    f.configDirs = splitDirs("XDG_CONFIG_DIRS", {"/etc/xdg"});
    f.dataHome = dirOr("XDG_DATA_HOME", home + "/.local/share");
    f.dataDirs = splitDirs("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
    for (const QString& desktop : splitDirs("XDG_CURRENT_DESKTOP", {}))
        f.currentDesktops.append(desktop.toLower());
    return f;
}

namespace DefaultApplications {

// Goes through all lists for explicit defaults first, then through them again for added
// associations, so a default in the last list still beats an association in the first. Ids whose
// entry is missing or hidden are passed over.
std::optional<QString> applicationFor(const QString& mimeType, const XdgFolders& folders)
{
    // An association removed by a list is not taken from the lists after it.
    QStringList removed;
    const QStringList lists = mimeappsLists(folders);
    for (const QString& group : {QString("Default Applications"), QString("Added Associations")}) {
        for (const QString& list : lists) {
            for (const QString& id : idsOf(readGroup(list, group), mimeType))
                if (!removed.contains(id) && installed(id, folders))
                    return id;
            // Collected after this list's own additions were tried, so a removal affects only
            // later lists and the cache below. Explicit defaults are never filtered, since the set
            // is still empty during the first pass.
            if (group == "Added Associations")
                removed += idsOf(readGroup(list, "Removed Associations"), mimeType);
        }
    }
    // Last resort: the types that applications declare themselves, with the user's data folder
    // ahead of the system ones.
    QStringList dataDirs{folders.dataHome};
    dataDirs += folders.dataDirs;
    for (const QString& dir : dataDirs)
        for (const QString& id : idsOf(readGroup(dir + "/applications/mimeinfo.cache", "MIME Cache"), mimeType))
            if (!removed.contains(id) && installed(id, folders))
                return id;
    return std::nullopt;
}

std::optional<QString> nameOf(const QString& desktopId, const XdgFolders& folders, const QString& locale)
{
    const std::optional<QString> path = entryPath(desktopId, folders);
    if (!path)
        return std::nullopt;
    KeyGroup entry = readGroup(*path, "Desktop Entry");
    if (entry["Hidden"] == "true")
        return std::nullopt;
    const QString language = locale.section('_', 0, 0);
    // From most to least specific: "de_AT" tries Name[de_AT], Name[de], then Name. An empty value
    // counts as absent and falls through to the next key.
    for (const QString& key : {"Name[" + locale + "]", "Name[" + language + "]", QString("Name")}) {
        const QString name = entry[key];
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<QString> nameFor(const QString& mimeType, const XdgFolders& folders, const QString& locale)
{
    const std::optional<QString> id = applicationFor(mimeType, folders);
    return id ? nameOf(*id, folders, locale) : std::nullopt;
}

} // namespace DefaultApplications
} // namespace platform
