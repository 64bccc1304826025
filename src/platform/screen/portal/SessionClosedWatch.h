#pragma once

#include <QObject>

#include <atomic>
#include <memory>

namespace platform {

// Marks a portal session closed when the portal says so. Lives on the main
// thread, whose event loop delivers the signal.
class SessionClosedWatch : public QObject {
    Q_OBJECT
public:
    explicit SessionClosedWatch(std::shared_ptr<std::atomic<bool>> closed) : closed_(std::move(closed)) {}

public slots:
    void closed() { closed_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> closed_;
};

} // namespace platform
