/*
 * Owns one portal session by its handle: a non-empty handle means a Close is still owed, and
 * close() clears it once sent, so destruction, assignment and moved-from objects never close a
 * session twice.
 */
#include "platform/desktop/PortalSession.h"

#include "platform/desktop/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <utility>

namespace platform {

PortalSession::PortalSession(QDBusConnection bus, QString handle) : bus_(std::move(bus)), handle_(std::move(handle)) {}

PortalSession::~PortalSession()
{
    close();
}

PortalSession::PortalSession(PortalSession&& other) noexcept
    : bus_(other.bus_), handle_(std::exchange(other.handle_, {}))
{
}

PortalSession& PortalSession::operator=(PortalSession&& other) noexcept
{
    if (this != &other) {
        // The session held so far must be closed before its handle is overwritten, or nothing here
        // could close it any more.
        close();
        bus_ = other.bus_;
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

void PortalSession::close()
{
    if (handle_.isEmpty())
        return;
    // Sent without waiting for the reply: nothing is left to do if it fails.
    bus_.send(
        QDBusMessage::createMethodCall(PortalRequest::service, handle_, "org.freedesktop.portal.Session", "Close"));
    handle_.clear();
}

} // namespace platform
