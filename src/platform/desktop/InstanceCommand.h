#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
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

// The clock of a command's deadline: CLOCK_MONOTONIC, which every process of
// the machine reads alike and no change of the wall clock moves.
using InstanceClock = std::chrono::steady_clock;

// A command with the moment its sender stops waiting for the answer: one
// that arrives later is not carried out, since no one would hear its outcome.
struct InstanceRequest {
    InstanceCommand command;
    InstanceClock::time_point deadline;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// A request as one line on the socket ("stop 123456789": the word, then the
// deadline in milliseconds of InstanceClock), and back; none for a line that
// is no request. A word alone (an older launch) waits for its answer
// kBareRequestWait from `received`.
constexpr std::chrono::milliseconds kBareRequestWait{5000};
QByteArray requestLine(const InstanceRequest& request);
std::optional<InstanceRequest> requestFromLine(const QByteArray& line, InstanceClock::time_point received);

// An answer as one line on the socket ("ok", "ok TEXT" or "fail TEXT"), and
// back; none for a line that is no answer.
QByteArray answerLine(const InstanceAnswer& answer);
std::optional<InstanceAnswer> answerFromLine(const QByteArray& line);

} // namespace platform
