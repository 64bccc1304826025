#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The folders a desktop keeps its application associations and entries in,
// as the XDG base directory rules name them.
struct XdgFolders {
    QString configHome;
    QStringList configDirs;
    QString dataHome;
    QStringList dataDirs;
    QStringList currentDesktops; // XDG_CURRENT_DESKTOP, lower case, most specific first

    static XdgFolders fromEnvironment();
};

// The user's default application for a MIME type, found as xdg-open finds
// it: the first installed entry of "Default Applications" in the mimeapps.list
// files (desktop-specific ones first), else of "Added Associations", else of
// the installed applications' MIME cache. Reads small files only; any thread.
namespace DefaultApplications {

// The desktop file id ("org.gnome.Totem.desktop"), or none.
std::optional<QString> applicationFor(const QString& mimeType, const XdgFolders& folders);

// The entry's Name in the user's language (Name[ll_CC], Name[ll], Name), or
// none when the entry cannot be read or is hidden.
std::optional<QString> nameOf(const QString& desktopId, const XdgFolders& folders, const QString& locale);

// Both at once: the name the desktop shows for the default application.
std::optional<QString> nameFor(const QString& mimeType, const XdgFolders& folders, const QString& locale);

} // namespace DefaultApplications
} // namespace platform
