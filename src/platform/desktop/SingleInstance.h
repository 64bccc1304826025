#pragma once

#include "platform/desktop/InstanceCommand.h"
#include "platform/desktop/InstanceReply.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// One running program per user and display. The first launch holds a lock file
// and listens on a local socket beside it; a later launch finds the lock taken,
// sends "reopen" and exits, and the first one hears it as reopenRequested. The
// later launch hands on the activation token its launcher gave it, with which
// a Wayland desktop lets the running program raise its window. A later launch
// may instead send a command (the command line's --start, --status, ...) with
// the moment it stops waiting; the first one hands it to its command handler,
// which answers in one line before then, and drops a command that came too
// late to be answered.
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

    // True when another instance holds the lock; takes the lock for no longer
    // than the look (for a launch that only sends a command).
    bool anotherRuns();

    // Asks the running instance to reopen, handing on `activationToken` (""
    // for none; one that is not a plain token goes as none); true once it
    // answered.
    bool forwardReopen(std::chrono::milliseconds timeout, const QString& activationToken = {});

    // Sends `command` to the running instance; its answer, or none when no
    // instance answered within `timeout` (it then does not carry it out).
    std::optional<InstanceAnswer> send(InstanceCommand command, std::chrono::milliseconds timeout);

    // Who answers the commands later launches send (main thread), through
    // the reply, at once or later (by its answerBy). Until one is set,
    // commands are refused as arriving too early.
    using CommandHandler = std::function<void(InstanceCommand, const InstanceReply&)>;
    void setCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    // The activation token this launch was given (XDG_ACTIVATION_TOKEN, or
    // DESKTOP_STARTUP_ID on X11), "" for none.
    static QString launchActivationToken();

signals:
    // `activationToken` is "" when the later launch had none.
    void reopenRequested(const QString& activationToken);

private:
    void serve();
    void answer(QLocalSocket& socket, const QByteArray& line);
    // Writes `line` to the running instance and gives its one-line answer.
    std::optional<QByteArray> exchange(const QByteArray& line, std::chrono::milliseconds timeout);

    QString path_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    CommandHandler handler_;
};

} // namespace platform
