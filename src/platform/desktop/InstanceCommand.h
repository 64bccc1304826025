#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// What a later launch of the program asks the running one to do, beyond
// bringing its window forward ("reopen").
enum class InstanceCommand { toggle, start, stop, pause, resume, status };

// The running program's answer: done (with a line to print, "" for none) or
// refused, with the reason.
struct InstanceAnswer {
    bool done = true;
    QString text;
    friend bool operator==(const InstanceAnswer&, const InstanceAnswer&) = default;
};

// The word of a command, as written on the command line without its dashes
// and sent on the single-instance socket.
QByteArray commandWord(InstanceCommand command);
// The command a word names; none for any other word.
std::optional<InstanceCommand> commandNamed(const QByteArray& word);

// An answer as one line on the socket ("ok", "ok TEXT" or "fail TEXT"), and
// back; none for a line that is no answer.
QByteArray answerLine(const InstanceAnswer& answer);
std::optional<InstanceAnswer> answerFromLine(const QByteArray& line);

} // namespace platform
