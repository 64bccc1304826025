#include "platform/desktop/PortalGlobalShortcuts.h"

#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/desktop/KdeShortcutKeys.h"
#include "platform/desktop/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

const QString kInterface = "org.freedesktop.portal.GlobalShortcuts";
const QString kBackendInterface = "org.freedesktop.impl.portal.GlobalShortcuts";
const QString kSessionInterface = "org.freedesktop.portal.Session";
const QString kPortalFolder = "xdg-desktop-portal/portals";
// The portal is started by the bus on the first call: give it time to come up.
constexpr int kProbeTimeoutMs = 10000;
// CreateSession is answered by the portal itself.
constexpr std::chrono::milliseconds kSessionAnswerTimeoutMs{30'000};
// The token of our one session (see createSession); KDE Plasma shows it as
// the name the shortcuts are listed under.
const QString kSessionToken = "Mervane";
// A desktop may ask the user to confirm the keys (GNOME does): wait for them.
constexpr std::chrono::milliseconds kBindAnswerTimeoutMs{15 * 60'000};

// BindShortcuts' shortcuts: (id, {description, preferred_trigger}).
using ShortcutList = QList<std::pair<QString, QVariantMap>>;

// The version of the desktop's GlobalShortcuts portal; 0 when it has none
// (blocking: run off the main thread).
uint portalVersion(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::object,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << kInterface << QString("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

// The values of `key` in a portal description, split at ';'.
QStringList listOf(const QByteArray& portalFile, const QByteArray& key)
{
    for (const QByteArray& line : portalFile.split('\n'))
        if (line.trimmed().startsWith(key + '='))
            return QString::fromUtf8(line.trimmed().mid(key.size() + 1)).split(';', Qt::SkipEmptyParts);
    return {};
}

// The descriptions of the installed portal backends (blocking).
QList<QByteArray> installedPortalFiles()
{
    QList<QByteArray> files;
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kPortalFolder, QStandardPaths::LocateDirectory))
        for (const QFileInfo& entry : QDir(folder).entryInfoList({"*.portal"}, QDir::Files)) {
            QFile file(entry.absoluteFilePath());
            if (file.open(QIODevice::ReadOnly))
                files << file.readAll();
        }
    return files;
}

struct Offer {
    uint version = 0;
    bool byTheDesktop = false;
};

} // namespace

bool PortalGlobalShortcuts::desktopBackendOffers(const QList<QByteArray>& portalFiles, const QStringList& desktops)
{
    for (const QByteArray& file : portalFiles) {
        if (!listOf(file, "Interfaces").contains(kBackendInterface))
            continue;
        for (const QString& useIn : listOf(file, "UseIn"))
            if (desktops.contains(useIn.trimmed(), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus) : bus_(std::move(bus))
{
    qDBusRegisterMetaType<std::pair<QString, QVariantMap>>();
    qDBusRegisterMetaType<ShortcutList>();
    // Every session's presses come on the portal's one object: activatedBy
    // keeps those of our own session.
    bus_.connect(PortalRequest::service, PortalRequest::object, kInterface, "Activated", this,
                 SLOT(activatedBy(QDBusMessage)));
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    endSession();
    bus_.disconnect(PortalRequest::service, PortalRequest::object, kInterface, "Activated", this,
                    SLOT(activatedBy(QDBusMessage)));
}

QString PortalGlobalShortcuts::triggerFor(const QKeySequence& keys)
{
    if (keys.count() != 1)
        return {};
    const QKeyCombination combination = keys[0];
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    if (key.isEmpty() || combination.key() == Qt::Key_unknown)
        return {};
    const std::pair<Qt::KeyboardModifier, const char*> names[] = {{Qt::ControlModifier, "CTRL"},
                                                                  {Qt::AltModifier, "ALT"},
                                                                  {Qt::ShiftModifier, "SHIFT"},
                                                                  {Qt::MetaModifier, "LOGO"}};
    QStringList parts;
    for (const auto& [modifier, name] : names)
        if (combination.keyboardModifiers() & modifier)
            parts << name;
    return (parts << key).join('+');
}

std::map<QString, QString> PortalGlobalShortcuts::boundIn(const QVariantMap& results)
{
    std::map<QString, QString> bound;
    const QVariant shortcuts = results.value("shortcuts");
    if (!shortcuts.canConvert<QDBusArgument>())
        return bound;
    const QDBusArgument arg = shortcuts.value<QDBusArgument>();
    if (arg.currentSignature() != "a(sa{sv})")
        return bound;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString id;
        QVariantMap properties;
        arg.beginStructure();
        arg >> id >> properties;
        arg.endStructure();
        bound[id] = properties.value("trigger_description").toString();
    }
    arg.endArray();
    return bound;
}

QKeySequence PortalGlobalShortcuts::keysDescribedBy(const QString& description)
{
    QString text = description.trimmed();
    if (text.startsWith("Press "))
        text = text.mid(6).trimmed();
    if (text.startsWith('<')) {
        // GTK's accelerator: <Modifier>... then the key's name.
        static const std::pair<const char*, const char*> modifiers[] = {
            {"<control>", "Ctrl+"}, {"<ctrl>", "Ctrl+"}, {"<primary>", "Ctrl+"}, {"<alt>", "Alt+"},
            {"<shift>", "Shift+"},  {"<super>", "Meta+"}, {"<meta>", "Meta+"}};
        QString portable;
        while (text.startsWith('<')) {
            const qsizetype end = text.indexOf('>');
            if (end < 0)
                return {};
            const QString modifier = text.left(end + 1).toLower();
            const auto found = std::find_if(std::begin(modifiers), std::end(modifiers),
                                            [&](const auto& m) { return modifier == m.first; });
            if (found == std::end(modifiers))
                return {};
            portable += found->second;
            text = text.mid(end + 1);
        }
        text = portable + (text.size() == 1 ? text.toUpper() : text);
    }
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return {};
    return keys;
}

QString PortalGlobalShortcuts::keysGiven(const QString& id) const
{
    const auto found = given_.find(id);
    return found == given_.end() ? QString() : found->second.toString(QKeySequence::PortableText);
}

QCoro::Task<bool> PortalGlobalShortcuts::desktopOffers()
{
    if (!offered_) {
        QPointer<PortalGlobalShortcuts> self(this);
        auto asking = [bus = bus_] {
            PortalRegistry::ensure(bus);
            const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
            return Offer{portalVersion(bus), desktopBackendOffers(installedPortalFiles(), desktops)};
        };
        auto probe = platform::inBackground(asking);
        const Offer offer = co_await probe;
        if (!self)
            co_return false;
        offered_ = offer.version > 0 && offer.byTheDesktop;
        if (*offered_)
            Log::write(QString("global shortcuts: the desktop's portal offers them (version %1)").arg(offer.version));
        else if (offer.version > 0)
            Log::write("global shortcuts: the portal has them only from another desktop's backend");
        else
            Log::write("global shortcuts: the desktop has no portal for them");
    }
    co_return *offered_;
}

QVariant PortalGlobalShortcuts::listFor(const QList<Shortcut>& shortcuts)
{
    ShortcutList list;
    for (const Shortcut& s : shortcuts)
        if (const QString trigger = triggerFor(s.keys); !trigger.isEmpty())
            list.push_back({s.id, {{"description", s.description}, {"preferred_trigger", trigger}}});
    return QVariant::fromValue(list);
}

QCoro::Task<std::optional<PortalGlobalShortcuts::Session>>
PortalGlobalShortcuts::createSession(QList<Shortcut> shortcuts)
{
    // KDE Plasma 5.27 binds the shortcuts CreateSession brings (Plasma 6 those
    // of BindShortcuts), under a name made of the session's token where the
    // portal knows no app id of ours, and lists them in its shortcut settings
    // under that name: the same token at every launch keeps one entry there,
    // and the keys a user gives it there are the ones bound at the next launch.
    auto creating = PortalRequest::call(bus_, kInterface, "CreateSession", {},
                                        {{"session_handle_token", kSessionToken}, {"shortcuts", listFor(shortcuts)}},
                                        kSessionAnswerTimeoutMs);
    const PortalRequest::Answer answer = co_await creating;
    if (!answer.done()) {
        Log::write("global shortcuts: the portal made no session: " + answer.describe());
        co_return std::nullopt;
    }
    // Older portals give the handle as a string, newer ones as an object path.
    const QVariant given = answer.results.value("session_handle");
    const QString handle =
        given.userType() == qMetaTypeId<QDBusObjectPath>() ? given.value<QDBusObjectPath>().path() : given.toString();
    const QString expected = PortalRequest::sessionPath(bus_.baseService(), kSessionToken);
    if (handle != expected) {
        Log::write("global shortcuts: the portal named a session not made for us (" + handle + ")");
        co_return std::nullopt;
    }
    co_return Session{PortalSession(bus_, handle), boundIn(answer.results)};
}

QCoro::Task<std::map<QString, QString>> PortalGlobalShortcuts::bindInSession(QList<Shortcut> shortcuts)
{
    const QList<QVariant> args{QVariant::fromValue(QDBusObjectPath(session_->handle())), listFor(shortcuts),
                               QString()}; // no parent window: ours may not be shown
    auto binding = PortalRequest::call(bus_, kInterface, "BindShortcuts", args, {}, kBindAnswerTimeoutMs);
    const PortalRequest::Answer answer = co_await binding;
    std::map<QString, QString> bound = boundIn(answer.results);
    if (answer.done())
        co_return bound;
    // GNOME 48.0's backend answers a binding the user agreed to with a code
    // it never set, and the keys it bound; a binding that failed or was
    // declined lists none.
    if (answer.kind == PortalRequest::Answer::Kind::answered && !bound.empty()) {
        Log::write("global shortcuts: the portal's answer says " + answer.describe() + ", yet lists the keys it bound");
        co_return bound;
    }
    Log::write("global shortcuts: the portal bound none: " + answer.describe());
    co_return std::map<QString, QString>{};
}

bool PortalGlobalShortcuts::allHaveKeys(const std::map<QString, QString>& bound, const QList<Shortcut>& shortcuts)
{
    for (const Shortcut& s : shortcuts)
        if (const auto found = bound.find(s.id);
            !triggerFor(s.keys).isEmpty() && (found == bound.end() || found->second.isEmpty()))
            return false;
    return true;
}

QList<GlobalShortcuts::Outcome> PortalGlobalShortcuts::keep(const std::map<QString, QString>& bound,
                                                            const QList<Shortcut>& shortcuts)
{
    QList<Outcome> outcomes;
    for (const Shortcut& s : shortcuts) {
        // Keys the portal has no words for are not asked for.
        if (triggerFor(s.keys).isEmpty()) {
            outcomes << Outcome::invalid;
            continue;
        }
        const auto found = bound.find(s.id);
        // The desktop lists a shortcut it could not give keys with no keys.
        if (found == bound.end() || found->second.isEmpty()) {
            Log::write("global shortcuts: the desktop gave " + s.id + " no keys");
            outcomes << Outcome::refused;
            continue;
        }
        Log::write("global shortcuts: the desktop gave " + s.id + " the keys " + found->second);
        bound_.insert(s.id);
        // Keys it describes in words we do not know count as the ones asked.
        const QKeySequence given = keysDescribedBy(found->second);
        if (!given.isEmpty())
            given_[s.id] = given;
        outcomes << (given.isEmpty() || given == s.keys ? Outcome::bound : Outcome::boundToOther);
    }
    return outcomes;
}

QCoro::Task<QList<GlobalShortcuts::Outcome>> PortalGlobalShortcuts::bind(QList<Shortcut> shortcuts)
{
    QPointer<PortalGlobalShortcuts> self(this);
    auto offering = desktopOffers();
    const bool offered = co_await offering;
    if (!self || !offered)
        co_return QList<Outcome>(shortcuts.size(), Outcome::desktopHasNone);
    // Binding again starts over in a new session.
    endSession();
    auto creating = createSession(shortcuts);
    std::optional<Session> made = co_await creating;
    if (!self || !made)
        co_return QList<Outcome>(shortcuts.size(), Outcome::refused);
    session_ = std::move(made->session);
    bus_.connect(PortalRequest::service, session_->handle(), kSessionInterface, "Closed", this,
                 SLOT(closedByDesktop()));
    std::map<QString, QString> bound = std::move(made->bound);
    // Where the session did not bind them all (GNOME binds only here, after
    // asking the user; KDE Plasma 6 here without asking; KDE Plasma 5.27
    // opens its shortcut settings for them).
    if (!allHaveKeys(bound, shortcuts)) {
        auto binding = bindInSession(shortcuts);
        bound = co_await binding;
        if (!self)
            co_return QList<Outcome>(shortcuts.size(), Outcome::refused);
    }
    const QList<Outcome> outcomes = keep(bound, shortcuts);
    if (!desktopIsKde())
        co_return outcomes;
    auto checking = checkWithKde(shortcuts, outcomes);
    co_return co_await checking;
}

bool PortalGlobalShortcuts::desktopIsKde()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':').contains("KDE", Qt::CaseInsensitive);
}

QCoro::Task<QList<GlobalShortcuts::Outcome>> PortalGlobalShortcuts::checkWithKde(QList<Shortcut> shortcuts,
                                                                                 QList<Outcome> outcomes)
{
    QPointer<PortalGlobalShortcuts> self(this);
    // Ours is named by the app id where the portal knows the program by it
    // (registered with the host portal's registry), else by the session's token.
    auto finding =
        KdeShortcutKeys::componentNamed(bus_, KdeShortcutKeys::componentNamesFor(kSessionToken, MERVANE_APP_ID));
    const std::optional<QString> component = co_await finding;
    // Not found, or no answer: the portal's word stands.
    if (!self || !component)
        co_return outcomes;
    for (qsizetype i = 0; i < shortcuts.size(); ++i) {
        if (outcomes[i] != Outcome::bound && outcomes[i] != Outcome::boundToOther)
            continue;
        auto asking = KdeShortcutKeys::keysOf(bus_, *component, shortcuts[i].id);
        const std::optional<QList<int>> keys = co_await asking;
        if (!self)
            co_return outcomes;
        if (!keys || KdeShortcutKeys::anyKeys(*keys))
            continue;
        Log::write("global shortcuts: KDE's shortcut service gave " + shortcuts[i].id +
                   " no keys (another program may hold " + shortcuts[i].keys.toString(QKeySequence::PortableText) +
                   ")");
        bound_.remove(shortcuts[i].id);
        outcomes[i] = Outcome::refused;
    }
    co_return outcomes;
}

void PortalGlobalShortcuts::endSession()
{
    if (session_)
        bus_.disconnect(PortalRequest::service, session_->handle(), kSessionInterface, "Closed", this,
                        SLOT(closedByDesktop()));
    bound_.clear();
    given_.clear();
    session_.reset();
}

void PortalGlobalShortcuts::closedByDesktop()
{
    Log::write("global shortcuts: the desktop closed their session; the keys no longer reach Mervane");
    endSession();
}

void PortalGlobalShortcuts::activatedBy(const QDBusMessage& signal)
{
    // (session_handle o, shortcut_id s, timestamp t, options a{sv})
    const QList<QVariant> args = signal.arguments();
    if (!session_ || args.size() < 2 || signal.path() != PortalRequest::object)
        return;
    if (args[0].value<QDBusObjectPath>().path() != session_->handle())
        return;
    const QString id = args[1].toString();
    if (bound_.contains(id))
        emit activated(id);
}

} // namespace platform
