#pragma once

#include "platform/audio/LidReader.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>

#include <mutex>
#include <optional>

namespace platform {

// The Linux reader: systemd-logind's LidClosed property on the system bus, else
// the ACPI button's state file, else open. logind sends no change signal for it
// on every system, so it is read when asked. Thread-safe.
class LinuxLidReader : public LidReader {
public:
    // Reads logind on the system bus and /proc/acpi/button/lid.
    LinuxLidReader();
    // Tests point it at a bus of their own (none: skip logind) and a folder of
    // fake lid entries, each holding a "state" file.
    LinuxLidReader(std::optional<QDBusConnection> bus, QString acpiLidFolder);

    bool lidClosed() override;

private:
    std::optional<bool> fromLogind();
    std::optional<bool> fromAcpi() const;

    std::optional<QDBusConnection> bus_;
    QString acpiLidFolder_;
    // After logind failed to answer it is left alone for a while, so that a
    // missing service does not cost a D-Bus timeout on every call.
    std::mutex mutex_;
    QElapsedTimer logindFailedAt_;
};

} // namespace platform
