#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// One `say` waiting for the end of speech: a one-shot resumption, fired by the
// Speaker when speech ends or by its own time limit, whichever comes first.
// Main thread only.
class SayWaiter : public QObject {
    Q_OBJECT
public:
    explicit SayWaiter(std::chrono::milliseconds limit)
    {
        // A coarse timer may fire 5 % early; the limit is a promise to callers.
        limit_.setTimerType(Qt::PreciseTimer);
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, &SayWaiter::resume);
        limit_.start(limit);
    }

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
};
