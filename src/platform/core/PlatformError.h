#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failure of a platform service, carrying a text a person can read. It is
// what the spec calls "the platform's own error": its message is shown as is.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace platform
