#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// One wait on speech (a `say` waiting for its end, a rendering): a one-shot
// resumption, fired when the speech is done or by its own time limit,
// whichever comes first.
// Main thread only.
class SayWaiter : public QObject {
    Q_OBJECT
public:
    explicit SayWaiter(std::chrono::milliseconds limit)
    {
        // A coarse timer may fire 5 % early; the limit is a promise to callers.
        limit_.setTimerType(Qt::PreciseTimer);
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, [this] {
            timedOut_ = !done_;
            resume();
        });
        limit_.start(limit);
    }

    bool done() const { return done_; }
    // Resumed by its time limit rather than by the Speaker.
    bool timedOut() const { return timedOut_; }

    void resume()
    {
        limit_.stop();
        if (done_)
            return;
        done_ = true;
        emit resumed();
    }

signals:
    void resumed();

private:
    QTimer limit_;
    bool done_ = false;
    bool timedOut_ = false;
};
