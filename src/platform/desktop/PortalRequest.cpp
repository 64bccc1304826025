/*
 * Turns a portal call's two-stage reply, a method return and then a Response signal, into one
 * Answer. call() keeps the request object alive throughout: its constructor subscribes, take()
 * stores the Response in answer_ and emits answered(), and call() resumes on that or on the
 * timeout. The subscribed path is computed from the token, so the same token must go out as
 * handle_token.
 */
#include "platform/desktop/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>

#include <unistd.h>

#include <atomic>
#include <memory>

namespace platform {

const QString PortalRequest::service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalRequest::object = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The method call itself is answered at once; its Response may take longer.
constexpr int kCallReplyTimeoutMs = 30'000;

// For kind "request", name ":1.42" and token "mervane100_1" this gives
// "/org/freedesktop/portal/desktop/request/1_42/mervane100_1".
QString pathIn(const QString& kind, const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName.startsWith(':') ? uniqueName.mid(1) : uniqueName;
    sender.replace('.', '_');
    return PortalRequest::object + "/" + kind + "/" + sender + "/" + token;
}

} // namespace

QString PortalRequest::Answer::describe() const
{
    switch (kind) {
    case Kind::answered:
        return code == 0   ? QString("done")
               : code == 1 ? QString("cancelled by the user")
                           : QString("ended by the desktop");
    case Kind::callFailed:
        return "the call failed: " + error;
    case Kind::unexpected:
        return "the portal answered on another request path (" + error + ")";
    case Kind::noAnswer:
        return QString("no answer in time");
    }
    return {};
}

QString PortalRequest::nextToken()
{
    // Raised before use, so process 100 gets "mervane100_1" first, then "mervane100_2".
    static std::atomic<unsigned> counter{0};
    return QString("mervane%1_%2").arg(getpid()).arg(++counter);
}

QString PortalRequest::requestPath(const QString& uniqueName, const QString& token)
{
    return pathIn("request", uniqueName, token);
}

QString PortalRequest::sessionPath(const QString& uniqueName, const QString& token)
{
    return pathIn("session", uniqueName, token);
}

// path_ is built from the members, not the parameters, which have been moved from by then; bus_
// and token_ must stay declared before it.
PortalRequest::PortalRequest(QDBusConnection bus, QString token)
    : bus_(std::move(bus)), token_(std::move(token)), path_(requestPath(bus_.baseService(), token_))
{
    // The service name makes the bus deliver only what the portal's owner sends.
    bus_.connect(service, path_, kRequestInterface, "Response", this, SLOT(take(QDBusMessage)));
}

PortalRequest::~PortalRequest()
{
    bus_.disconnect(service, path_, kRequestInterface, "Response", this, SLOT(take(QDBusMessage)));
}

void PortalRequest::take(const QDBusMessage& response)
{
    const QList<QVariant> args = response.arguments();
    // Only the first Response counts. One with fewer than two arguments is dropped, and call()
    // goes on waiting.
    if (answer_ || response.path() != path_ || args.size() < 2)
        return;
    Answer a;
    a.kind = Answer::Kind::answered;
    a.code = args[0].toUInt();
    // A nested map arrives still marshalled; in any other form results stays empty, but the code
    // still counts.
    if (args[1].canConvert<QDBusArgument>())
        a.results = qdbus_cast<QVariantMap>(args[1].value<QDBusArgument>());
    answer_ = a;
    emit answered();
}

QCoro::Task<PortalRequest::Answer> PortalRequest::call(QDBusConnection bus, QString interface, QString method,
                                                       QList<QVariant> args, QVariantMap options,
                                                       std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        co_return Answer{Answer::Kind::callFailed, 0, {}, "no session bus"};
    // Subscribed before the call, so an answer that comes at once is not missed.
    const auto request = std::make_shared<PortalRequest>(bus, nextToken());
    options.insert("handle_token", request->token_);
    args.append(options);
    QDBusMessage message = QDBusMessage::createMethodCall(service, object, interface, method);
    message.setArguments(args);
    const QDBusPendingCall pending = bus.asyncCall(message, kCallReplyTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return Answer{Answer::Kind::callFailed, 0, {}, reply.errorName() + ": " + reply.errorMessage()};
    const QString made = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // The Response would come on the path in the reply, where nothing is subscribed, so waiting
    // would only run into the timeout.
    if (made != request->path_)
        co_return Answer{Answer::Kind::unexpected, 0, {}, made};
    // The Response can arrive while the method reply is awaited; answered() has then already
    // fired, and waiting for it would last the whole timeout. That timeout starts here, not at the
    // call.
    if (!request->answer_) {
        auto answered = qCoro(request.get(), &PortalRequest::answered, timeout);
        co_await answered;
    }
    // answer_ decides, not how the wait ended. A default Answer is of kind noAnswer.
    if (!request->answer_) {
        bus.send(QDBusMessage::createMethodCall(service, request->path_, kRequestInterface, "Close"));
        co_return Answer{};
    }
    co_return *request->answer_;
}

} // namespace platform
