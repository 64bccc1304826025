#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QObject;

namespace platform {

// One open session of the ScreenCast portal sharing one stream: what the user
// granted in the desktop's dialog (or what a restore token granted again).
// The destructor closes the session, which ends the sharing. Made on a worker
// thread; read from any thread.
class ScreenCastGrant {
public:
    enum class Source { monitor, window };

    ScreenCastGrant(QString sessionHandle, Source source, uint32_t node, QSize size, QString restoreToken);
    ~ScreenCastGrant();
    ScreenCastGrant(const ScreenCastGrant&) = delete;
    ScreenCastGrant& operator=(const ScreenCastGrant&) = delete;

    Source source() const { return source_; }
    uint32_t node() const { return node_; }
    QSize size() const { return size_; }
    const QString& restoreToken() const { return restoreToken_; }
    // The desktop ended the session (the shared window closed, sharing was
    // stopped from the desktop's own indicator).
    bool closedByDesktop() const { return closed_->load(); }

    // A new connection to PipeWire that reaches this session's stream; the
    // caller owns the descriptor. Throws PlatformError.
    int openPipeWireRemote() const;

private:
    QString sessionHandle_;
    Source source_;
    uint32_t node_;
    QSize size_;
    QString restoreToken_;
    std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
    QObject* closedWatch_ = nullptr; // lives on the main thread, deleted there
};

} // namespace platform
