#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The program's error record: a text shown to the user (also the error's
// description) and, optionally, a sentence to speak.
struct RecError : std::runtime_error {
    RecError(QString message, std::optional<QString> spoken = std::nullopt)
        : std::runtime_error(message.toStdString()), message(std::move(message)), spoken(std::move(spoken))
    {
    }

    QString message;
    std::optional<QString> spoken;
};
