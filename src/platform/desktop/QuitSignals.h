#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal `received`, delivered on
// the thread that made the object (the main thread). The handler only writes
// the signal's number into a pipe, which is async-signal-safe; the event loop
// reads it. One instance at a time; the old handlers come back when it dies.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // "SIGTERM", "SIGINT", "SIGHUP", or the number.
    static QString name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void drain();

    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    int readFd_ = -1;
    int writeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, kSignals.size()> previous_{};
};

} // namespace platform
