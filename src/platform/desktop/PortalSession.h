#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// A session a desktop portal made for this program, by its handle; closed
// when this is destroyed (the portal also ends it when our bus connection
// goes). Move-only. Main thread only.
class PortalSession {
public:
    PortalSession(QDBusConnection bus, QString handle);
    ~PortalSession();
    PortalSession(PortalSession&& other) noexcept;
    PortalSession& operator=(PortalSession&& other) noexcept;
    PortalSession(const PortalSession&) = delete;
    PortalSession& operator=(const PortalSession&) = delete;

    const QString& handle() const { return handle_; }

private:
    void close();

    QDBusConnection bus_;
    QString handle_; // empty once moved from
};

} // namespace platform
