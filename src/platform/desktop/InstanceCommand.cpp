/*
 * Turns commands and their answers into single lines of text and back. One word table serves both
 * directions, so a command is written and read in the same spelling. The readers forgive extra
 * blanks, but give none for a line whose words they do not know.
 */
#include "platform/desktop/InstanceCommand.h"

#include <QList>

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<InstanceCommand, const char*>, 6> kWords{{
    {InstanceCommand::toggle, "toggle"},
    {InstanceCommand::start, "start"},
    {InstanceCommand::stop, "stop"},
    {InstanceCommand::pause, "pause"},
    {InstanceCommand::resume, "resume"},
    {InstanceCommand::status, "status"},
}};

const QByteArray kDone = "ok";
const QByteArray kRefused = "fail";

// An answer is one line: whatever would start a new one is a space.
QByteArray oneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

} // namespace

QByteArray commandWord(InstanceCommand command)
{
    for (const auto& [c, word] : kWords)
        if (c == command)
            return word;
    return {};
}

std::optional<InstanceCommand> commandNamed(const QByteArray& word)
{
    for (const auto& [c, name] : kWords)
        if (word == name)
            return c;
    return std::nullopt;
}

QByteArray requestLine(const InstanceRequest& request)
{
    // Cut to whole milliseconds, so a deadline read back can lie just under a millisecond before
    // the one sent.
    const auto deadline =
        std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline.time_since_epoch()).count();
    return commandWord(request.command) + ' ' + QByteArray::number(qint64(deadline)) + '\n';
}

std::optional<InstanceRequest> requestFromLine(const QByteArray& line, InstanceClock::time_point received)
{
    // simplified() drops the newline and folds runs of blanks: " stop  1500\n" gives "stop" and
    // "1500". An empty line still gives one empty word, so front() below is valid and names no
    // command.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() > 2)
        return std::nullopt;
    const std::optional<InstanceCommand> command = commandNamed(words.front());
    if (!command)
        return std::nullopt;
    if (words.size() == 1)
        return InstanceRequest{*command, received + kBareRequestWait};
    bool ok = false;
    const qint64 deadline = words.back().toLongLong(&ok);
    // A bad deadline rejects the whole line; it does not fall back to the wait of a bare word.
    if (!ok || deadline < 0)
        return std::nullopt;
    return InstanceRequest{*command, InstanceClock::time_point(std::chrono::milliseconds(deadline))};
}

QByteArray answerLine(const InstanceAnswer& answer)
{
    QByteArray line = answer.done ? kDone : kRefused;
    if (!answer.text.isEmpty())
        line += ' ' + oneLine(answer.text);
    return line + '\n';
}

std::optional<InstanceAnswer> answerFromLine(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    const qsizetype space = trimmed.indexOf(' ');
    const QByteArray head = space < 0 ? trimmed : trimmed.left(space);
    if (head != kDone && head != kRefused)
        return std::nullopt;
    // "ok  Saved\n" gives done with "Saved", and "fail" alone gives refused with an empty text.
    // "okay" was turned away above, since the whole first word must match.
    return InstanceAnswer{head == kDone, QString::fromUtf8(trimmed.mid(head.size()).trimmed())};
}

} // namespace platform
