#include "platform/screen/portal/ScreenCastPortal.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/desktop/PortalRegistry.h"
#include "platform/desktop/PortalRequest.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/portal/PortalResponse.h"
#include "platform/screen/portal/SessionClosedWatch.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The portal's name and object, as every portal request of ours uses them.
const QString& kService = PortalRequest::service;
const QString& kObject = PortalRequest::object;
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Requests the portal answers by itself.
constexpr int kQuickAnswerTimeoutMs = 30'000;
// Start waits for the person in front of the dialog.
constexpr int kDialogTimeoutMs = 15 * 60'000;
// A Start that restores answers at once (about 0.1 s); one that takes longer
// than this shows the dialog instead.
constexpr int kRestoreTimeoutMs = 2'000;

// Portal values.
constexpr uint kSourceMonitor = 1;
constexpr uint kSourceWindow = 2;
constexpr uint kCursorHidden = 1;
constexpr uint kCursorEmbedded = 2;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kResponseCancelled = 1;

const char* const kCancelledMessage =
    "Screen sharing was cancelled in the desktop's dialog. Click Record again and choose what to share.";

// A request the portal did not answer in time.
class NoAnswer : public PlatformError {
public:
    using PlatformError::PlatformError;
};

QDBusConnection bus()
{
    return PortalRegistry::bus();
}

// A portal call's error reply: the portal or its ScreenCast interface is not
// there, the desktop said no, or another failure.
[[noreturn]] void throwCallError(const QString& method, const QDBusMessage& reply)
{
    static const QStringList missing{"org.freedesktop.DBus.Error.ServiceUnknown",
                                     "org.freedesktop.DBus.Error.NameHasNoOwner",
                                     "org.freedesktop.DBus.Error.UnknownObject",
                                     "org.freedesktop.DBus.Error.UnknownInterface",
                                     "org.freedesktop.DBus.Error.UnknownMethod"};
    static const QStringList denied{"org.freedesktop.DBus.Error.AccessDenied",
                                    "org.freedesktop.portal.Error.NotAllowed"};
    const QString text = "The screen-sharing portal refused " + method + ": " + reply.errorMessage();
    if (missing.contains(reply.errorName()))
        throw ScreenAccessError(ScreenAccessError::Reason::noPortal, text);
    if (denied.contains(reply.errorName()))
        throw ScreenAccessError(ScreenAccessError::Reason::refused, text);
    throw PlatformError(text);
}

QString requestPath(const QString& token)
{
    return PortalRequest::requestPath(bus().baseService(), token);
}

QVariant property(const QString& name)
{
    PortalRegistry::ensure(bus());
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kObject, "org.freedesktop.DBus.Properties", "Get");
    get << kScreenCast << name;
    const QDBusMessage reply = bus().call(get, QDBus::Block, kQuickAnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// What takes back a request the portal leaves unanswered, and a dialog it
// shows with it. A method on a session is taken back by closing that session
// alone, which ends its dialog too: closing the request as well makes GNOME
// 43's portal backend free the dialog twice and crash at once, while the
// person may be about to ask it for the next dialog. (That backend still
// trips over the request when this program quits; its later versions do not.)
enum class Withdrawal { closeRequest, closeSession };

// Calls one method that answers through a Request object and waits for that
// answer; gives its results. The waiting runs a local event loop on this
// (worker) thread, where the bus delivers the Response signal.
QVariantMap request(const QString& method, QList<QVariant> args, QVariantMap options, int timeoutMs,
                    Withdrawal withdrawal)
{
    if (!bus().isConnected())
        throw ScreenAccessError(ScreenAccessError::Reason::noPortal,
                                "No session bus: screen sharing needs the desktop's portal");
    PortalRegistry::ensure(bus());
    const QString token = PortalRequest::nextToken();
    const QString path = requestPath(token);
    PortalResponse response;
    // Connected before the call, so an answer that comes at once is not missed.
    bus().connect(kService, path, kRequest, "Response", &response, SLOT(answer(uint, QVariantMap)));
    options.insert("handle_token", token);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenCast, method);
    args.append(options);
    call.setArguments(args);
    const QDBusMessage reply = bus().call(call, QDBus::Block, kQuickAnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus().disconnect(kService, path, kRequest, "Response", &response, SLOT(answer(uint, QVariantMap)));
        throwCallError(method, reply);
    }
    const bool answered = response.wait(timeoutMs);
    bus().disconnect(kService, path, kRequest, "Response", &response, SLOT(answer(uint, QVariantMap)));
    if (!answered) {
        if (withdrawal == Withdrawal::closeRequest)
            bus().send(QDBusMessage::createMethodCall(kService, path, kRequest, "Close"));
        throw NoAnswer("The screen-sharing portal did not answer " + method);
    }
    if (*response.code == kResponseCancelled)
        throw PlatformError(kCancelledMessage);
    if (*response.code != 0)
        throw ScreenAccessError(ScreenAccessError::Reason::refused, "The screen-sharing portal could not " + method);
    return response.results;
}

QSize sizeOf(const QVariant& value)
{
    int width = 0;
    int height = 0;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        arg.beginStructure();
        arg >> width >> height;
        arg.endStructure();
    }
    return QSize(width, height);
}

struct Stream {
    uint32_t node = 0;
    QSize size;
};

// The first stream of Start's results (we ask for one source only).
std::optional<Stream> firstStream(const QVariantMap& results)
{
    const QVariant streams = results.value("streams");
    if (!streams.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = streams.value<QDBusArgument>();
    std::optional<Stream> first;
    arg.beginArray();
    while (!arg.atEnd()) {
        uint node = 0;
        QVariantMap props;
        arg.beginStructure();
        arg >> node >> props;
        arg.endStructure();
        if (!first)
            first = Stream{node, sizeOf(props.value("size"))};
    }
    arg.endArray();
    return first;
}

void closeSession(const QString& handle)
{
    bus().send(QDBusMessage::createMethodCall(kService, handle, kSession, "Close"));
}

} // namespace

std::optional<ScreenCastPortal::Offer> ScreenCastPortal::offer()
{
    if (!bus().isConnected())
        return std::nullopt;
    const QVariant types = property("AvailableSourceTypes");
    if (!types.isValid())
        return std::nullopt;
    return Offer{(types.toUInt() & kSourceMonitor) != 0, (types.toUInt() & kSourceWindow) != 0};
}

namespace {

// Opens a session and starts it; a Start unanswered after `startTimeoutMs`
// throws NoAnswer, and leaving closes the session, with any dialog it showed.
std::shared_ptr<ScreenCastGrant> startSession(const ScreenCastPortal::Request& r, int startTimeoutMs,
                                              const QString& logNote)
{
    const QVariantMap created = request("CreateSession", {}, {{"session_handle_token", PortalRequest::nextToken()}},
                                        kQuickAnswerTimeoutMs, Withdrawal::closeRequest);
    const QString handle = created.value("session_handle").toString();
    if (handle.isEmpty())
        throw PlatformError("The screen-sharing portal opened no session");
    const QDBusObjectPath session(handle);
    try {
        const uint cursorModes = property("AvailableCursorModes").toUInt();
        const uint cursor = r.embedCursor && (cursorModes & kCursorEmbedded) ? kCursorEmbedded : kCursorHidden;
        QVariantMap select{{"types", r.source == ScreenCastGrant::Source::window ? kSourceWindow : kSourceMonitor},
                           {"multiple", false},
                           {"cursor_mode", cursorModes & cursor ? cursor : 0u},
                           {"persist_mode", kPersistUntilRevoked}};
        if (select.value("cursor_mode").toUInt() == 0)
            select.remove("cursor_mode");
        if (!r.restoreToken.isEmpty())
            select.insert("restore_token", r.restoreToken);
        request("SelectSources", {QVariant::fromValue(session)}, select, kQuickAnswerTimeoutMs,
                Withdrawal::closeSession);
        const QVariantMap started =
            request("Start", {QVariant::fromValue(session), QString()}, {}, startTimeoutMs, Withdrawal::closeSession);
        const std::optional<Stream> stream = firstStream(started);
        if (!stream)
            throw PlatformError("The screen-sharing portal shared nothing");
        Log::write(QString("screen: portal shares node %1 of %2 x %3 pixels%4")
                       .arg(stream->node)
                       .arg(stream->size.width())
                       .arg(stream->size.height())
                       .arg(logNote));
        return std::make_shared<ScreenCastGrant>(handle, r.source, stream->node, stream->size,
                                                 started.value("restore_token").toString());
    } catch (...) {
        closeSession(handle);
        throw;
    }
}

} // namespace

std::shared_ptr<ScreenCastGrant> ScreenCastPortal::start(const Request& r)
{
    return startSession(r, kDialogTimeoutMs, r.restoreToken.isEmpty() ? "" : " (restored)");
}

std::shared_ptr<ScreenCastGrant> ScreenCastPortal::restore(const Request& r)
{
    if (r.restoreToken.isEmpty())
        return nullptr;
    try {
        return startSession(r, kRestoreTimeoutMs, " (restored, no dialog allowed)");
    } catch (const NoAnswer&) {
        Log::write("screen: the portal's token no longer restores without a dialog");
        return nullptr;
    }
}

bool PortalResponse::wait(int timeoutMs)
{
    if (!code) {
        QTimer::singleShot(timeoutMs, &loop_, &QEventLoop::quit);
        loop_.exec();
    }
    return code.has_value();
}

void PortalResponse::answer(uint responseCode, const QVariantMap& responseResults)
{
    code = responseCode;
    results = responseResults;
    loop_.quit();
}

ScreenCastGrant::ScreenCastGrant(QString sessionHandle, Source source, uint32_t node, QSize size, QString restoreToken)
    : sessionHandle_(std::move(sessionHandle)), source_(source), node_(node), size_(size),
      restoreToken_(std::move(restoreToken))
{
    // The Closed signal comes through the main thread's event loop, which
    // keeps running while a take records.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        auto* watch = new SessionClosedWatch(closed_);
        watch->moveToThread(app->thread());
        bus().connect(kService, sessionHandle_, kSession, "Closed", watch, SLOT(closed()));
        closedWatch_ = watch;
    }
}

ScreenCastGrant::~ScreenCastGrant()
{
    if (closedWatch_) {
        bus().disconnect(kService, sessionHandle_, kSession, "Closed", closedWatch_, SLOT(closed()));
        closedWatch_->deleteLater();
    }
    closeSession(sessionHandle_);
}

int ScreenCastGrant::openPipeWireRemote() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenCast, "OpenPipeWireRemote");
    call << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariantMap();
    const QDBusMessage reply = bus().call(call, QDBus::Block, kQuickAnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw PlatformError("The screen-sharing portal gave no PipeWire connection: " + reply.errorMessage());
    const QDBusUnixFileDescriptor fd = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    const int own = fd.isValid() ? fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        throw PlatformError("The screen-sharing portal gave no PipeWire connection");
    return own;
}

} // namespace platform
