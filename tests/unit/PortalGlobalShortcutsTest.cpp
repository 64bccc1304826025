// The rules of binding global shortcuts through the desktop's portal, against
// a stand-in portal on a private D-Bus daemon of the test's own: the program
// tells the portal its app id before anything else, answers are taken only
// from the portal's bus name on our own request path, presses only for our
// own session, and the session is closed at the end. (The real KDE and GNOME
// portals are driven by the Wayland tests.)

#include "platform/desktop/PortalGlobalShortcuts.h"
#include "platform/desktop/PortalRegistry.h"
#include "platform/desktop/PortalRequest.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

using namespace std::chrono_literals;
using Outcome = platform::GlobalShortcuts::Outcome;
using platform::PortalRegistry;
using platform::PortalRequest;

namespace {

const QString kInterface = "org.freedesktop.portal.GlobalShortcuts";
const QString kRequestInterface = "org.freedesktop.portal.Request";
using ShortcutList = QList<std::pair<QString, QVariantMap>>;
// The stand-in's true answer comes this long after an impostor's.
constexpr auto kImpostorLeadMs = 200;

// A D-Bus daemon of this test alone, which anyone on it may talk to.
class PrivateBus {
public:
    // Starts the daemon and learns its address from the line it prints. If it fails to start or
    // prints nothing within 5 s, the address stays empty, and SetUp turns that into a test
    // failure.
    PrivateBus()
    {
        const QString config = folder_.path() + "/bus.conf";
        testenv::writeFile(
            config, QString("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                            "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                            "<allow own=\"*\"/></policy></busconfig>")
                        .arg(folder_.path())
                        .toUtf8());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        // With --nofork the daemon stays the direct child of this process, so the kill in the
        // destructor reaches it. The address goes to descriptor 1, standard output, where readLine
        // picks it up.
        daemon_.start("dbus-daemon", {"--nofork", "--config-file=" + config, "--print-address=1"});
        if (daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Waiting after the kill lets the process end before its QProcess object is destroyed.
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    const QString& address() const { return address_; }

private:
    // Declared before daemon_ and so destroyed after it: the folder with the configuration and the
    // socket outlasts the process that uses them.
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

// The desktop's portal as the test plays it: it owns the portal's name and
// answers each request as set, on the path the request's token makes.
class StandInPortal : public QDBusVirtualObject {
public:
    // How the answers go.
    struct Plan {
        // Response codes follow the portal's convention: 0 is success, 1 a cancel by the user, 2
        // any other end of the request.
        uint createCode = 0;
        bool foreignSession = false;    // CreateSession names a session not made for the caller
        QStringList boundAtCreate = {}; // ids CreateSession already gave keys (KDE Plasma 5.27)
        uint bindCode = 0;
        QStringList boundAtBind = {};      // ids BindShortcuts gave keys
        // How it describes the keys it gave, by id; the keys asked for, in
        // KDE Plasma's words, for the others.
        std::map<QString, QString> described = {};
        bool impostorAnswersFirst = false; // another bus client answers first, on the right path
        bool hasRegistry = true;           // it takes app ids (xdg-desktop-portal 1.19 and later)
    } plan;

    // What it was asked.
    int bindCalls = 0;
    // The session path made by the latest CreateSession; each new one overwrites it, so a test
    // that needs an earlier path must copy it.
    QString session;
    QStringList closed;
    QStringList calls; // "Interface.Member", with Register's app id

    // QDBusConnection objects are handles to a shared connection, so these copies send under the
    // same bus names as the fixture's own connections.
    StandInPortal(QDBusConnection portal, QDBusConnection impostor) : portal_(portal), impostor_(impostor) {}

    QString introspect(const QString&) const override { return {}; }

    // Plays each portal call in turn: app id registration, property reads and closing are answered
    // at once, while the rest get a request path now and their result later as a Response signal.
    // Returning true tells Qt the message was dealt with; an unknown member gets the request path
    // and no Response.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override
    {
        // Noted before any branch, so the list keeps the true order of calls and includes those
        // answered with an error.
        calls << m.interface() + "." + m.member();
        if (m.interface() == PortalRegistry::interface) {
            // The app id is added below this return, so on a portal without the registry the entry
            // ends at "Register".
            if (!plan.hasRegistry)
                return portal_.send(m.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", "No such method"));
            calls.last() += " " + m.arguments().value(0).toString();
            return reply(m, {});
        }
        // A property read returns its value wrapped in a variant. Whatever property is asked for,
        // the answer is 1.
        if (m.interface() == "org.freedesktop.DBus.Properties")
            return reply(m, QVariant::fromValue(QDBusVariant(uint(1))));
        if (m.member() == "Close") {
            closed << m.path();
            return reply(m, {});
        }
        // Portal methods carry their options as the last argument. A nested map arrives as an
        // undecoded QDBusArgument and has to be cast. Calls that reach this point must have at
        // least one argument.
        const QVariantMap options = qdbus_cast<QVariantMap>(m.arguments().last().value<QDBusArgument>());
        // The path is made from the caller's bus name and the token it chose, so the caller can
        // work it out beforehand and listen there before the answer comes.
        const QString request = PortalRequest::requestPath(m.service(), options.value("handle_token").toString());
        reply(m, QVariant::fromValue(QDBusObjectPath(request)));
        if (m.member() == "CreateSession") {
            const QString token = options.value("session_handle_token").toString();
            // For a foreign session the token stays the caller's and just the bus name in the path
            // differs, so a check of the token alone would not notice it.
            session = PortalRequest::sessionPath(plan.foreignSession ? ":1.999" : m.service(), token);
            QVariantMap results{{"session_handle", session}};
            // Listed whatever the response code, so a plan can pair a failed code or a foreign
            // session with shortcuts that look bound.
            results.insert("shortcuts", listing(plan.boundAtCreate));
            answer(request, plan.createCode, results);
        } else if (m.member() == "BindShortcuts") {
            ++bindCalls;
            answer(request, plan.bindCode, {{"shortcuts", listing(plan.boundAtBind)}});
        }
        return true;
    }

    // The desktop ends the session it made.
    void closeSession()
    {
        portal_.send(QDBusMessage::createSignal(session, "org.freedesktop.portal.Session", "Closed"));
    }

    // A press of `id` in `sessionHandle`, sent by the portal or by another client.
    void press(const QString& sessionHandle, const QString& id, bool byImpostor = false)
    {
        // Activated is sent on the portal's object, not on the session's, so the session handle in
        // its first argument is what tells the receiver whose press it is.
        QDBusMessage signal = QDBusMessage::createSignal(PortalRequest::object, kInterface, "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(sessionHandle)) << id << qulonglong(0) << QVariantMap();
        (byImpostor ? impostor_ : portal_).send(signal);
    }

private:
    // An invalid value makes a reply without arguments, as Register and Close get; anything else
    // becomes its single argument.
    bool reply(const QDBusMessage& m, const QVariant& value)
    {
        QDBusMessage r = m.createReply();
        if (value.isValid())
            r << value;
        return portal_.send(r);
    }
    QVariant listing(const QStringList& ids) const
    {
        static const std::map<QString, QString> asked{{"toggle", "Ctrl+Alt+R"}, {"pause", "Ctrl+Alt+P"}};
        ShortcutList list;
        for (const QString& id : ids) {
            const auto described = plan.described.find(id);
            // A description in the plan wins over the keys asked for. With just "toggle" described
            // as "Press <Control><Alt>q", "pause" still reads "Ctrl+Alt+P". An id in neither map
            // makes at() throw.
            const QString keys = described != plan.described.end() ? described->second : asked.at(id);
            list.push_back({id, {{"description", id}, {"trigger_description", keys}}});
        }
        return QVariant::fromValue(list);
    }
    // Sends the Response signal for a request. It runs after the method's reply has gone out, so
    // the caller has the request path first.
    void answer(const QString& path, uint code, const QVariantMap& results)
    {
        auto response = [path](uint c, const QVariantMap& r) {
            QDBusMessage signal = QDBusMessage::createSignal(path, kRequestInterface, "Response");
            signal << c << r;
            return signal;
        };
        if (!plan.impostorAnswersFirst) {
            portal_.send(response(code, results));
            return;
        }
        // Whatever it claims, it must not be taken for the portal's answer.
        impostor_.send(response(0, {{"session_handle", session}, {"shortcuts", listing({"toggle", "pause"})}}));
        QTimer::singleShot(kImpostorLeadMs, [this, m = response(code, results)] { portal_.send(m); });
    }

    QDBusConnection portal_;
    QDBusConnection impostor_;
};

class PortalGlobalShortcutsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { bus = new PrivateBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
        testenv::clearLog();
        qDBusRegisterMetaType<std::pair<QString, QVariantMap>>();
        qDBusRegisterMetaType<ShortcutList>();
        // Three connections to one daemon give three unique bus names. That is what lets the tests
        // tell the portal from the impostor, though all of them live in this process.
        clientBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), "client"));
        portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), "portal"));
        impostorBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), "impostor"));
        ASSERT_TRUE(clientBus->isConnected() && portalBus->isConnected() && impostorBus->isConnected());
        ASSERT_TRUE(portalBus->registerService(PortalRequest::service));
        standIn = std::make_unique<StandInPortal>(*portalBus, *impostorBus);
        ASSERT_TRUE(portalBus->registerVirtualObject(PortalRequest::object, standIn.get(), QDBusConnection::SubPath));
        // A backend of this desktop offers global shortcuts.
        testenv::writeFile(dataFolder.path() + "/xdg-desktop-portal/portals/standin.portal",
                           "[portal]\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=KDE\n");
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT ended SetUp early, for instance without a daemon, and
        // then there is no connection to undo.
        if (portalBus) {
            portalBus->unregisterObject(PortalRequest::object, QDBusConnection::UnregisterTree);
            portalBus->unregisterService(PortalRequest::service);
        }
        // Qt keeps connections by name for the whole process. Left open, the next test's
        // connectToBus would hand back the old connection under the same name.
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("impostor");
    }

    QList<Outcome> bind(platform::PortalGlobalShortcuts& shortcuts, const QString& pauseKeys = "Ctrl+Alt+P")
    {
        auto binding = shortcuts.bind({{"toggle", QKeySequence("Ctrl+Alt+R"), "Start or stop a recording"},
                                       {"pause", QKeySequence(pauseKeys), "Pause or resume the recording"}});
        return QCoro::waitFor(binding);
    }

    static PrivateBus* bus;
    // Has to stay above dataDirs, whose initializer takes its path.
    QTemporaryDir dataFolder;
    testenv::ScopedEnvironmentVariable dataDirs{"XDG_DATA_DIRS", dataFolder.path().toUtf8()};
    // Matches the UseIn=KDE line of the portal file that SetUp writes.
    testenv::ScopedEnvironmentVariable desktop{"XDG_CURRENT_DESKTOP", "KDE"};
    std::unique_ptr<QDBusConnection> clientBus; // the program's
    std::unique_ptr<QDBusConnection> portalBus;
    std::unique_ptr<QDBusConnection> impostorBus;
    std::unique_ptr<StandInPortal> standIn;
};

PrivateBus* PortalGlobalShortcutsTest::bus = nullptr;

// The listed shortcuts count for more than the response code: code 2 with both listed is bound,
// code 2 with none is refused. A failed or foreign session is refused without BindShortcuts being
// called, and keys that cannot be put in the portal's words come out as invalid while the other
// shortcut is still bound.
TEST_F(PortalGlobalShortcutsTest, EachShortcutIsBoundAsThePortalAnswers)
{
    const struct {
        const char* what;
        StandInPortal::Plan plan;
        QList<Outcome> outcomes;
        int bindCalls;
        QString pauseKeys = "Ctrl+Alt+P";
    } cases[] = {
        {"bound when the session is made, as KDE Plasma 5.27 does: not asked again",
         {.boundAtCreate = {"toggle", "pause"}},
         {Outcome::bound, Outcome::bound},
         0},
        {"bound by BindShortcuts", {.boundAtBind = {"toggle", "pause"}}, {Outcome::bound, Outcome::bound}, 1},
        {"one given no keys", {.boundAtBind = {"toggle"}}, {Outcome::bound, Outcome::refused}, 1},
        {"keys the portal has no words for, not asked for",
         {.boundAtCreate = {"toggle"}},
         {Outcome::bound, Outcome::invalid},
         0,
         "Ctrl+R, Ctrl+S"},
        {"bound by BindShortcuts, in GNOME 48's words",
         {.boundAtBind = {"toggle", "pause"},
          .described = {{"toggle", "Press <Control><Alt>r"}, {"pause", "Press <Control><Alt>p"}}},
         {Outcome::bound, Outcome::bound},
         1},
        {"bound with a code never set, as GNOME 48.0 answers a binding the user agreed to",
         {.bindCode = 2, .boundAtBind = {"toggle", "pause"}},
         {Outcome::bound, Outcome::bound},
         1},
        {"other keys than asked, chosen in the desktop's dialog",
         {.boundAtBind = {"toggle", "pause"}, .described = {{"toggle", "Press <Control><Alt>q"}}},
         {Outcome::boundToOther, Outcome::bound},
         1},
        {"cancelled by the user", {.bindCode = 1}, {Outcome::refused, Outcome::refused}, 1},
        {"declined in GNOME 48's dialog, which ends the request", {.bindCode = 2}, {Outcome::refused, Outcome::refused},
         1},
        {"no session", {.createCode = 2}, {Outcome::refused, Outcome::refused}, 0},
        {"a session named that is not ours",
         {.foreignSession = true, .boundAtCreate = {"toggle", "pause"}},
         {Outcome::refused, Outcome::refused},
         0},
        {"an impostor's answer before the portal's refusal",
         {.bindCode = 2, .impostorAnswersFirst = true},
         {Outcome::refused, Outcome::refused},
         1},
    };
    for (const auto& c : cases) {
        // Replaces the whole plan, so fields a row leaves out return to their defaults instead of
        // keeping the values of the row before.
        standIn->plan = c.plan;
        standIn->bindCalls = 0;
        // Made inside the loop, so each row binds from the start with a session of its own.
        platform::PortalGlobalShortcuts shortcuts(*clientBus);
        EXPECT_EQ(bind(shortcuts, c.pauseKeys), c.outcomes) << c.what;
        EXPECT_EQ(standIn->bindCalls, c.bindCalls) << c.what;
    }
}

TEST_F(PortalGlobalShortcutsTest, ASessionTheDesktopClosedTakesNoMorePresses)
{
    standIn->plan.boundAtCreate = {"toggle", "pause"};
    platform::PortalGlobalShortcuts shortcuts(*clientBus);
    QStringList pressed;
    QObject::connect(&shortcuts, &platform::GlobalShortcuts::activated, [&](const QString& id) { pressed << id; });
    ASSERT_EQ(bind(shortcuts), (QList<Outcome>{Outcome::bound, Outcome::bound}));
    const QString ours = standIn->session;
    standIn->closeSession();
    // The log line shows that the client has handled the Closed signal, so the press that follows
    // meets a session it knows to be closed.
    ASSERT_TRUE(testenv::waitUntil(
        [] { return !testenv::logLines().filter("global shortcuts: the desktop closed their session").isEmpty(); },
        5s));
    standIn->press(ours, "toggle");
    // Something that should not happen cannot be waited for, so the loop runs for a fixed time in
    // which a press would have arrived.
    testenv::spin(300ms);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(PortalGlobalShortcutsTest, OnlyPressesInOurOwnSessionOfBoundKeysAreTaken)
{
    // "pause" is left out, so it is refused, and a press of it later stands for a key the session
    // does not hold.
    standIn->plan.boundAtBind = {"toggle"};
    QStringList pressed;
    {
        platform::PortalGlobalShortcuts shortcuts(*clientBus);
        QObject::connect(&shortcuts, &platform::GlobalShortcuts::activated, [&](const QString& id) { pressed << id; });
        ASSERT_EQ(bind(shortcuts), (QList<Outcome>{Outcome::bound, Outcome::refused}));
        const QString ours = standIn->session;
        // The wrong presses go first and the right one last. Those from the portal share a
        // connection and arrive in order, so they would be seen before the good press; the
        // impostor's comes over another connection, hence the extra wait further down.
        standIn->press(PortalRequest::sessionPath(":1.999", "Mervane"), "toggle"); // another program's session
        standIn->press(ours, "toggle", true);                                      // not sent by the portal
        standIn->press(ours, "pause");                                             // keys it did not bind
        standIn->press(ours, "toggle");
        ASSERT_TRUE(testenv::waitUntil([&] { return !pressed.isEmpty(); }, 5s));
        testenv::spin(300ms); // anything else would have come by now
        EXPECT_EQ(pressed, QStringList{"toggle"});
        EXPECT_TRUE(standIn->closed.isEmpty());
    }
    // Closed with the object that made it.
    EXPECT_TRUE(testenv::waitUntil([&] { return !standIn->closed.isEmpty(); }, 5s));
    // The path is made from the client's own bus name, and comparing the whole list also proves
    // that one session was closed, once.
    EXPECT_EQ(standIn->closed, QStringList{PortalRequest::sessionPath(clientBus->baseService(), "Mervane")});
}

// Two launches share one connection, so the second must rely on the first one's registration. The
// attempt counts even when the portal answers with an error: an older portal is also asked a
// single time.
TEST_F(PortalGlobalShortcutsTest, TheAppIdIsRegisteredBeforeAnyOtherPortalCallOncePerPortal)
{
    const struct {
        const char* what;
        bool hasRegistry;
        QString logged;
    } cases[] = {
        {"a portal that takes app ids", true, "portal: registered as org.mervane.Mervane"},
        {"an older portal, without them", false,
         "portal: it has no registry of programs (org.freedesktop.host.portal.Registry); it knows Mervane by its "
         "process alone"},
    };
    for (const auto& c : cases) {
        // A connection of its own, as the program's portal connection is.
        const QDBusConnection program = QDBusConnection::connectToBus(bus->address(), "program");
        // A late Close from the case before would otherwise land in the freshly cleared list and
        // be taken for its first call.
        testenv::spin(300ms); // the session of the case before is closed by now
        testenv::clearLog();
        standIn->calls.clear();
        standIn->plan = {.boundAtBind = {"toggle", "pause"}, .hasRegistry = c.hasRegistry};
        for (int launch = 0; launch < 2; ++launch) {
            platform::PortalGlobalShortcuts shortcuts(program);
            EXPECT_EQ(bind(shortcuts), (QList<Outcome>{Outcome::bound, Outcome::bound})) << c.what;
        }
        ASSERT_FALSE(standIn->calls.isEmpty()) << c.what;
        EXPECT_EQ(standIn->calls.first(), c.hasRegistry ? "org.freedesktop.host.portal.Registry.Register "
                                                          "org.mervane.Mervane"
                                                        : "org.freedesktop.host.portal.Registry.Register")
            << c.what;
        EXPECT_EQ(standIn->calls.filter("Registry").size(), 1) << c.what << ": the portal takes one registration";
        EXPECT_EQ(testenv::logLines().filter(c.logged).size(), 1) << c.what;
        // Frees the name, so the next case gets a new connection with a new bus name, which has
        // yet to be registered.
        QDBusConnection::disconnectFromBus("program");
    }
}

// The client keeps its connection while the portal's name moves to another owner, so having
// registered once on this connection must not be enough to skip the second registration.
TEST_F(PortalGlobalShortcutsTest, APortalStartedAgainIsToldTheAppIdAgain)
{
    standIn->plan.boundAtBind = {"toggle", "pause"};
    {
        platform::PortalGlobalShortcuts shortcuts(*clientBus);
        bind(shortcuts);
    }
    // Another process takes the portal's name, as the bus starting it again would.
    portalBus->unregisterObject(PortalRequest::object, QDBusConnection::UnregisterTree);
    // The name has to be given up first, as registerService does not take it from an owner that
    // still holds it.
    portalBus->unregisterService(PortalRequest::service);
    QDBusConnection again = QDBusConnection::connectToBus(bus->address(), "portal again");
    StandInPortal restarted(again, *impostorBus);
    restarted.plan.boundAtBind = {"toggle", "pause"};
    ASSERT_TRUE(again.registerService(PortalRequest::service));
    ASSERT_TRUE(again.registerVirtualObject(PortalRequest::object, &restarted, QDBusConnection::SubPath));

    platform::PortalGlobalShortcuts shortcuts(*clientBus);
    EXPECT_EQ(bind(shortcuts), (QList<Outcome>{Outcome::bound, Outcome::bound}));
    ASSERT_FALSE(restarted.calls.isEmpty());
    EXPECT_EQ(restarted.calls.first(), "org.freedesktop.host.portal.Registry.Register org.mervane.Mervane");
    EXPECT_EQ(standIn->calls.filter("Registry").size(), 1);
    // Unregistered by hand because restarted is a local object: the bus must stop routing calls to
    // it before it goes out of scope.
    again.unregisterObject(PortalRequest::object, QDBusConnection::UnregisterTree);
    again.unregisterService(PortalRequest::service);
    QDBusConnection::disconnectFromBus("portal again");
}

} // namespace
