/*
 * Sends at most one answer down a socket. Copies point to one State, so a send through one settles
 * them all.
 */
#include "platform/desktop/InstanceReply.h"

#include <algorithm>

namespace platform {

InstanceReply::InstanceReply(QLocalSocket* socket, InstanceClock::time_point answerBy)
    : state_(std::make_shared<State>(State{socket, false})), answerBy_(answerBy)
{
}

std::chrono::milliseconds InstanceReply::timeLeft() const
{
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(answerBy_ - InstanceClock::now()));
}

void InstanceReply::send(const InstanceAnswer& answer) const
{
    if (state_->answered)
        return;
    // Set before the socket is looked at, so an answer that finds no connection also uses up the
    // reply.
    state_->answered = true;
    QLocalSocket* socket = state_->socket;
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(answerLine(answer));
    socket->flush();
}

} // namespace platform
