#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failure of a platform service, carrying a text a person can read: the
// platform's own error, whose message is shown to the user as it is.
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
