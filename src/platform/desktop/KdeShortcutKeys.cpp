/*
 * Asks KDE's shortcut service over D-Bus which key combinations an action really holds. A caller
 * takes candidate names from componentNamesFor, lets componentNamed pick the one the service
 * knows, and passes it to keysOf. Both queries check a reply's type before unpacking it, and turn
 * an error, a timeout or another type into nullopt. Nothing is kept between calls.
 */
#include "platform/desktop/KdeShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <qcoro/qcorodbuspendingcall.h>

#include <algorithm>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kObject = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
constexpr int kAnswerTimeoutMs = 5000;

} // namespace

QStringList KdeShortcutKeys::componentNamesFor(const QString& sessionToken, const QString& appId)
{
    QStringList names;
    if (!appId.isEmpty())
        names << appId;
    // The order is the order of preference for firstPresent: token "Mervane" without an app id
    // gives "token_Mervane", then "Mervane".
    names << "token_" + sessionToken << sessionToken;
    return names;
}

std::optional<QString> KdeShortcutKeys::firstPresent(const QList<QStringList>& components, const QStringList& names)
{
    // Names form the outer loop so that their order decides, not the service's: with names {a, b}
    // and components listed b, a, the answer is a.
    for (const QString& name : names)
        for (const QStringList& c : components)
            if (!c.isEmpty() && c.first() == name)
                return name;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> KdeShortcutKeys::componentNamed(QDBusConnection bus, QStringList names)
{
    // aas: each component as (unique name, friendly name, ...).
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kInterface, "allMainComponents");
    const QDBusPendingCall pending = bus.asyncCall(call, kAnswerTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // A timeout arrives here as an error message, so it fails the first test.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        co_return std::nullopt;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    if (arg.currentSignature() != "aas")
        co_return std::nullopt;
    co_return firstPresent(qdbus_cast<QList<QStringList>>(arg), names);
}

QCoro::Task<std::optional<QList<int>>> KdeShortcutKeys::keysOf(QDBusConnection bus, QString component, QString action)
{
    // The action's id: component, action, and their friendly names (not needed to find it).
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kInterface, "shortcut");
    call << QStringList{component, action, QString(), QString()};
    const QDBusPendingCall pending = bus.asyncCall(call, kAnswerTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // An empty array passes and is an answer, unlike nullopt.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() || reply.signature() != "ai")
        co_return std::nullopt;
    co_return qdbus_cast<QList<int>>(reply.arguments().first());
}

bool KdeShortcutKeys::anyKeys(const QList<int>& combinations)
{
    // Zeros alone, or an empty list, count as no keys.
    return std::any_of(combinations.begin(), combinations.end(), [](int c) { return c != 0; });
}

} // namespace platform
