#pragma once

#include <QEventLoop>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace platform {

// Waits on the calling thread for the Response signal of one portal request.
// Lives on that thread; its connection to the bus is made by the caller.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    // Runs a local event loop until the response came or `timeoutMs` passed.
    bool wait(int timeoutMs);

    std::optional<uint> code;
    QVariantMap results;

public slots:
    void answer(uint responseCode, const QVariantMap& responseResults);

private:
    QEventLoop loop_;
};

} // namespace platform
