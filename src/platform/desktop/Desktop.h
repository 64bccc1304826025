#pragma once

#include <QElapsedTimer>
#include <QString>

#include <map>

namespace platform {

// What the program asks of the desktop: opening files and folders with the
// user's default applications and showing a file in the file manager.
// Called on the main thread.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a file or folder with the desktop's default application. True once
    // the launcher accepted the request (not when the application started).
    virtual bool open(const QString& path) = 0;

    // Shows the file selected in the file manager; opens its folder when no
    // file manager answers on D-Bus.
    virtual void reveal(const QString& path) = 0;

    // Opens the system's privacy settings at a section. There is nothing to open
    // on X11, where capture is always permitted; the call stays for backends
    // that have such a pane.
    virtual void openPrivacy(const QString& anchor) = 0;

    // The name the desktop shows for the user's default application for a
    // MIME type ("Videos", "Files"); empty when there is none.
    virtual QString defaultApplicationName(const QString& mimeType) = 0;
};

// The implementation for Linux desktops (xdg-open through Qt, FileManager1 on
// the session bus).
class LinuxDesktop : public Desktop {
public:
    bool open(const QString& path) override;
    void reveal(const QString& path) override;
    void openPrivacy(const QString& anchor) override;
    QString defaultApplicationName(const QString& mimeType) override;

private:
    // Views ask on every redraw; the answer is read again once it is a few
    // seconds old, so a default changed meanwhile shows soon.
    struct KnownName {
        QString name;
        QElapsedTimer age;
    };
    std::map<QString, KnownName> names_;
};

} // namespace platform
