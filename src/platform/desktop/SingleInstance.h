#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace platform {

// One running program per user and display. The first launch holds a lock file
// and listens on a local socket beside it; a later launch finds the lock taken,
// sends "reopen" and exits, and the first one hears it as reopenRequested. The
// later launch hands on the activation token its launcher gave it, with which
// a Wayland desktop lets the running program raise its window.
// Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `path` names the socket; the lock file is `path` + ".lock".
    explicit SingleInstance(QString path, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket for this user and display, in the user's runtime folder.
    static QString defaultPath();

    // True when no other instance holds the lock: this one then listens for
    // later launches. False when another instance runs.
    bool claim();

    // Asks the running instance to reopen, handing on `activationToken` (""
    // for none; one that is not a plain token goes as none); true once it
    // answered.
    bool forwardReopen(std::chrono::milliseconds timeout, const QString& activationToken = {});

    // The activation token this launch was given (XDG_ACTIVATION_TOKEN, or
    // DESKTOP_STARTUP_ID on X11), "" for none.
    static QString launchActivationToken();

signals:
    // `activationToken` is "" when the later launch had none.
    void reopenRequested(const QString& activationToken);

private:
    void serve();

    QString path_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace platform
