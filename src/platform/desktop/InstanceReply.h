#pragma once

#include "platform/desktop/InstanceCommand.h"

#include <QLocalSocket>
#include <QPointer>

#include <chrono>
#include <memory>

namespace platform {

// The way back to the launch that sent a command. It is answered once: the
// first send goes out, any later one is dropped, and so is one after the
// launch went away. Copies share the one answer. Main thread.
class InstanceReply {
public:
    // Answers on `socket` (none: the answer goes nowhere, as in tests) for a
    // sender that waits until `answerBy`.
    InstanceReply(QLocalSocket* socket, InstanceClock::time_point answerBy);

    // The moment by which the answer must go for the sender to hear it.
    InstanceClock::time_point answerBy() const { return answerBy_; }
    // What is left of that time, never below zero.
    std::chrono::milliseconds timeLeft() const;

    void send(const InstanceAnswer& answer) const;
    bool answered() const { return state_->answered; }

private:
    struct State {
        QPointer<QLocalSocket> socket;
        bool answered = false;
    };
    std::shared_ptr<State> state_;
    InstanceClock::time_point answerBy_;
};

} // namespace platform
