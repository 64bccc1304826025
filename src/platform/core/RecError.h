#pragma once

#include "platform/core/Phrase.h"
#include "platform/core/PlatformError.h"

#include <QString>

#include <optional>
#include <stdexcept>

// The program's error record: a text shown to the user (also the error's
// description) and, optionally, a sentence to speak, put into words in the
// voice's language by the Speaker.
struct RecError : std::runtime_error {
    RecError(QString message, std::optional<platform::Phrase> spoken = std::nullopt)
        : std::runtime_error(message.toStdString()), message(std::move(message)), spoken(std::move(spoken))
    {
    }

    QString message;
    std::optional<platform::Phrase> spoken;
};

// The text a user is shown for any error: a RecError's or a platform error's
// own message, else what the exception says.
inline QString errorDescription(const std::exception& error)
{
    if (auto rec = dynamic_cast<const RecError*>(&error))
        return rec->message;
    if (auto platform = dynamic_cast<const platform::PlatformError*>(&error))
        return platform->message();
    return QString::fromUtf8(error.what());
}
