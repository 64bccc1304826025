/*
 * Opens fixture windows on the session's X server and checks what X11ScreenService reports about
 * them and what Recorder makes of it: the application list, the filter and the scale. The X server
 * and window manager work apart from this process, so a window may not be listed as soon as its
 * fixture is ready; most tests therefore poll first and then examine the content. The expected
 * numbers rest on a 1920 x 1080 screen at scale 1, so changes to the session's scale or the
 * DISPLAY variable are undone.
 */
#include "platform/core/RecError.h"
#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

using namespace std::chrono_literals;
using namespace screentest;

namespace {

// The streams' pace: 30 pictures a second.
constexpr double kFrameIntervalSeconds = 1.0 / 30;

// Keeps the order of the list, so a test can check that order along with the names.
QStringList appNames(const QList<AppSource>& apps)
{
    QStringList names;
    for (const AppSource& a : apps)
        names << a.name;
    return names;
}

// Waits until every window of `ids` is listed on screen.
bool waitUntilListed(platform::ScreenService& screen, const QList<uint32_t>& ids)
{
    return testenv::waitUntil(
        [&] {
            // Each poll takes a new snapshot, and all the ids must be found in the same one. With
            // no ids the wait succeeds at once.
            const auto content = screen.shareableContent(false, true);
            return std::all_of(ids.begin(), ids.end(), [&](uint32_t id) {
                return std::any_of(content.windows.begin(), content.windows.end(),
                                   [&](const platform::WindowInfo& w) { return w.windowID == id; });
            });
        },
        5s);
}

platform::Services screenOnly(std::shared_ptr<platform::ScreenService> screen)
{
    // The other services stay at their defaults, so such a Recorder has only the screen to work
    // with. The pointer is shared: the test can go on asking the same service.
    platform::Services s;
    s.screen = std::move(screen);
    return s;
}

// Sets or clears Xft.dpi in the root window's resources, as a desktop's
// settings daemon does, and clears it again at the end.
class XftDpi {
public:
    explicit XftDpi(int dpi)
    {
        // execute() waits for xprop to end, so the property is in place when the constructor
        // returns. -set replaces the whole RESOURCE_MANAGER property, and 8s has it stored as a
        // string of 8-bit characters.
        QProcess::execute("xprop", {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                                    QString("Xft.antialias:\t1\nXft.dpi:\t%1\n").arg(dpi)});
    }
    // Runs also when a failed ASSERT leaves the test early, so the changed scale does not reach
    // the next test.
    ~XftDpi() { QProcess::execute("xprop", {"-root", "-remove", "RESOURCE_MANAGER"}); }
};

} // namespace

TEST(ScreenContent, AppListOfTheMustShowScene)
{
    FixtureProcess chat({"--class", "ChatGPT", "--window", "600x400+40+60", "--title", "Small chat", "--window",
                         "900x600+700+80", "--title", "Big chat"});
    FixtureProcess notes({"--class", "Notes", "--window", "700x500+300+450", "--title", "Groceries"});
    FixtureProcess helper({"--class", "Helper", "--skip-taskbar", "--window", "800x600+900+400"});
    ASSERT_TRUE(chat.ready() && notes.ready() && helper.ready());

    auto screen = std::make_shared<platform::X11ScreenService>();
    ASSERT_TRUE(waitUntilListed(*screen, {chat.window(1), chat.window(2), notes.window(), helper.window()}));
    // One snapshot serves both buildApps and makeFilter below, so the list and the filter describe
    // the same moment.
    const platform::ShareableContent content = screen->shareableContent(false, true);
    const QList<AppSource> apps = Recorder::buildApps(content);

    // Notes was opened after ChatGPT and still follows it, so the applications are not in
    // front-to-back order. Helper is absent.
    ASSERT_EQ(appNames(apps), (QStringList{"ChatGPT", "Notes"}));
    ASSERT_EQ(apps[0].windows.size(), 2);
    // Window 2 comes first: it is the larger one, 900x600 against 600x400, and also the one opened
    // later.
    EXPECT_EQ(apps[0].windows[0], (AppSource::Win{chat.window(2), "Big chat", true}));
    EXPECT_EQ(apps[0].windows[1], (AppSource::Win{chat.window(1), "Small chat", true}));
    EXPECT_EQ(apps[1].windows, (QList<AppSource::Win>{{notes.window(), "Groceries", true}}));

    // The accessory window is large and on screen, yet its application is not listed.
    const auto helperInfo = findWindow(*screen, helper.window());
    ASSERT_TRUE(helperInfo && helperInfo->owningApplication);
    EXPECT_EQ(helperInfo->owningApplication->activationPolicy, platform::ActivationPolicy::accessory);
    EXPECT_TRUE(helperInfo->isOnScreen);

    // The filter for "ChatGPT" is the big window's, at its even pixel size
    // (decoration included).
    Recorder rec(screenOnly(screen));
    rec.setSourceID("ChatGPT");
    const Recorder::FilterResult r = rec.makeFilter(content);
    const auto big = findWindow(*screen, chat.window(2));
    ASSERT_TRUE(big);
    EXPECT_TRUE(r.isWindow);
    EXPECT_EQ(r.filter.windowID, chat.window(2));
    // Integer division drops an odd last pixel: a side of 625 gives 312, then 624. The frame is in
    // points, which equal pixels only while the scale is 1.
    EXPECT_EQ(r.width, int(big->frame.width()) / 2 * 2);
    EXPECT_EQ(r.height, int(big->frame.height()) / 2 * 2);
    // The width may equal the client's, since a decoration need not have side borders.
    EXPECT_GE(big->frame.width(), 900);
    EXPECT_GT(big->frame.height(), 600); // the title bar
    std::cout << "apps: " << appNames(apps).join(", ").toStdString() << "; ChatGPT windows " << apps[0].windows[0].id
              << " \"" << apps[0].windows[0].title.toStdString() << "\", " << apps[0].windows[1].id << " \""
              << apps[0].windows[1].title.toStdString() << "\"; big frame " << big->frame.width() << " x "
              << big->frame.height() << " points; makeFilter(ChatGPT) = window " << r.filter.windowID << " at "
              << r.width << " x " << r.height << " pixels\n";
}

TEST(ScreenContent, WindowsCarryTheirPropertiesFrontToBack)
{
    FixtureProcess back({"--class", "Back", "--window", "500x400+100+100", "--title", "Übersicht — 日本語"});
    ASSERT_TRUE(back.ready());
    // The options after a --window describe that window, up to the next --window. window(1) to
    // window(4) count them in this order.
    FixtureProcess front({"--class", "Front", "--window", "500x400+150+150", "--title", "Café", "--latin1-title",
                          "--window", "300x250+700+100", "--type", "utility", "--window", "300x250+700+400", "--above",
                          "--window", "300x250+1100+400", "--type", "dialog"});
    ASSERT_TRUE(front.ready());
    platform::X11ScreenService screen;
    ASSERT_TRUE(waitUntilListed(screen, {back.window(), front.window(1), front.window(2), front.window(3)}));

    const auto content = screen.shareableContent(false, true);
    // Gives a window's place in the front-to-back list, where a lower number is nearer the front,
    // or -1 if it is missing. -1 must not be used as an index.
    auto indexOf = [&](uint32_t id) {
        for (qsizetype i = 0; i < content.windows.size(); ++i)
            if (content.windows[i].windowID == id)
                return int(i);
        return -1;
    };
    // Opened later, so in front.
    EXPECT_LT(indexOf(front.window(1)), indexOf(back.window()));

    const platform::WindowInfo b = content.windows[indexOf(back.window())];
    EXPECT_EQ(b.title, "Übersicht — 日本語");
    ASSERT_TRUE(b.owningApplication);
    EXPECT_EQ(b.owningApplication->applicationName, "Back");
    EXPECT_EQ(b.owningApplication->processID, back.pid());
    EXPECT_EQ(b.owningApplication->activationPolicy, platform::ActivationPolicy::regular);
    EXPECT_EQ(b.windowLayer, 0);
    EXPECT_TRUE(b.isOnScreen);
    // The frame holds the client area and the window manager's decoration.
    EXPECT_GE(b.frame.width(), 500);
    EXPECT_GT(b.frame.height(), 400);
    // Holds whether the window manager puts the frame's corner or the client's corner at the
    // requested 100,100: the frame then starts there, or further left and up.
    EXPECT_LE(b.frame.left(), 100);
    EXPECT_LE(b.frame.top(), 100);

    EXPECT_EQ(content.windows[indexOf(front.window(1))].title, "Café");  // Latin-1 WM_NAME
    EXPECT_EQ(content.windows[indexOf(front.window(2))].windowLayer, 3); // utility floats
    EXPECT_EQ(content.windows[indexOf(front.window(3))].windowLayer, 3); // kept above
    EXPECT_EQ(content.windows[indexOf(front.window(4))].windowLayer, 0); // dialogs are normal

    ASSERT_FALSE(content.displays.isEmpty());
    const platform::DisplayInfo d = content.displays.first();
    EXPECT_EQ(d.pixelFrame, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(d.width, 1920);
    EXPECT_EQ(d.height, 1080);
    EXPECT_EQ(d.pixelScale, 1.0);
}

TEST(ScreenContent, ListFollowsOpenedMinimisedRestoredAndClosedWindows)
{
    auto screen = std::make_shared<platform::X11ScreenService>();
    // Takes new content and builds the application list again at each call, so that waitUntil can
    // poll it.
    auto listed = [&](const QString& app) {
        return appNames(Recorder::buildApps(screen->shareableContent(true, false))).contains(app);
    };
    // No window of this class may be left over from another test, or its appearance below would
    // prove nothing.
    EXPECT_FALSE(listed("ChatGPT"));
    FixtureProcess chat({"--class", "ChatGPT", "--window", "640x480+200+200"});
    ASSERT_TRUE(chat.ready());
    ASSERT_TRUE(testenv::waitUntil([&] { return listed("ChatGPT"); }, 5s));

    ASSERT_TRUE(chat.command("minimize 1"));
    ASSERT_TRUE(waitForWindow(*screen, chat.window(), false)) << "a minimised window stays listed, off screen";
    EXPECT_FALSE(listed("ChatGPT"));
    const auto onScreen = screen->shareableContent(false, true).windows;
    EXPECT_TRUE(std::none_of(onScreen.begin(), onScreen.end(),
                             [&](const platform::WindowInfo& w) { return w.windowID == chat.window(); }));

    ASSERT_TRUE(chat.command("restore 1"));
    ASSERT_TRUE(testenv::waitUntil([&] { return listed("ChatGPT"); }, 5s));

    ASSERT_TRUE(chat.command("close 1"));
    // A closed window leaves the content altogether, where the minimised one stayed in it.
    ASSERT_TRUE(testenv::waitUntil([&] { return !findWindow(*screen, chat.window()); }, 5s));
    EXPECT_FALSE(listed("ChatGPT"));
}

TEST(ScreenContent, RecorderListFollowsApplicationsAsTheyComeAndGo)
{
    auto screen = std::make_shared<platform::X11ScreenService>();
    Recorder rec(screenOnly(screen));
    // Lets that refresh pass before the fixture starts; otherwise it could be what finds Notes,
    // and the test would not show that the client-list change does.
    testenv::spin(300ms); // the construction's refresh
    EXPECT_FALSE(appNames(rec.apps()).contains("Notes"));
    {
        FixtureProcess notes({"--class", "Notes", "--window", "700x500+300+200"});
        ASSERT_TRUE(notes.ready());
        // No refresh asked: the client-list change triggers it.
        ASSERT_TRUE(testenv::waitUntil([&] { return appNames(rec.apps()).contains("Notes"); }, 5s));
    }
    // The block's end has destroyed the fixture, so its window is gone; the list has to follow
    // that unasked as well.
    ASSERT_TRUE(testenv::waitUntil([&] { return !appNames(rec.apps()).contains("Notes"); }, 5s));
}

TEST(ScreenContent, ScaleComesFromXftDpi)
{
    FixtureProcess app({"--class", "Scaled", "--window", "800x600+100+100"});
    ASSERT_TRUE(app.ready());
    platform::X11ScreenService screen;
    // Measured before the scale changes, as the size to compare with.
    const auto unscaled = waitForWindow(screen, app.window(), true);
    ASSERT_TRUE(unscaled);

    // 192 dpi is twice the usual 96, so the scale becomes 2.0 and the 1920 x 1080 pixels become
    // 960 x 540 points. The same service must notice: it was made before the property was set.
    XftDpi dpi(192);
    const auto content = screen.shareableContent(false, true);
    ASSERT_FALSE(content.displays.isEmpty());
    EXPECT_EQ(content.displays.first().pixelScale, 2.0);
    EXPECT_EQ(content.displays.first().width, 960);
    EXPECT_EQ(content.displays.first().height, 540);
    const auto scaled = findWindow(screen, app.window());
    ASSERT_TRUE(scaled);
    // The window keeps its pixels and only the unit changes: a frame 800 pixels wide goes from 800
    // points to 400.
    EXPECT_DOUBLE_EQ(scaled->frame.width(), unscaled->frame.width() / 2);
    EXPECT_EQ(screen.filterForWindow(*scaled).pointPixelScale, 2.0f);
    EXPECT_EQ(screen.filterForDisplay(content.displays.first()).pointPixelScale, 2.0f);
}

TEST(ScreenContent, ApplicationChangesAreDeliveredOnTheContextsThread)
{
    platform::X11ScreenService screen;
    QObject context;
    int calls = 0;
    bool onMainThread = true;
    screen.onApplicationsChanged(&context, [&] {
        ++calls;
        // Once false, the flag stays false, so a single call on another thread is enough to fail
        // the test however many calls follow.
        onMainThread = onMainThread && QThread::currentThread() == context.thread();
    });
    FixtureProcess app({"--class", "Newcomer", "--window", "400x300+100+100"});
    ASSERT_TRUE(app.ready());
    ASSERT_TRUE(testenv::waitUntil([&] { return calls > 0; }, 5s));
    EXPECT_TRUE(onMainThread);
}

TEST(ScreenContent, PreflightTellsWhetherTheDisplayCanBeRead)
{
    EXPECT_TRUE(platform::X11ScreenService().preflightAccess());

    const QByteArray display = qgetenv("DISPLAY");
    // Set before the service is made, so that it meets the unreachable display from the start. The
    // preflight then answers false, while asking for content throws.
    qputenv("DISPLAY", ":4242"); // nothing listens there
    platform::X11ScreenService unreachable;
    EXPECT_FALSE(unreachable.preflightAccess());
    EXPECT_THROW(unreachable.shareableContent(true, false), platform::PlatformError);
    // Later tests in this process need the real display. The checks above are EXPECTs, which do
    // not return on failure, so this line is still reached.
    qputenv("DISPLAY", display);
}

TEST(ScreenContent, ClientSideShadowIsLeftOutOfTheFrameAndThePicture)
{
    FixtureProcess app({"--class", "Gtkish", "--window", "500x400+300+300", "--csd", "20"});
    ASSERT_TRUE(app.ready());
    platform::X11ScreenService screen;
    const auto info = waitForWindow(screen, app.window(), true);
    ASSERT_TRUE(info);
    // The shadow takes 20 pixels on each side: 500 - 2 * 20 = 460 and 400 - 2 * 20 = 360.
    EXPECT_EQ(info->frame.size(), QSizeF(460, 360));

    const auto filter = screen.filterForWindow(*info);
    platform::StreamConfiguration config;
    config.minimumFrameIntervalSeconds = kFrameIntervalSeconds;
    // The picture is asked for at the frame's own size, so nothing is scaled and each of its
    // pixels can be checked against one of the window's.
    config.width = 460;
    config.height = 360;
    config.showsCursor = false;
    const QImage still = screen.captureImage(filter, config);
    const QColor magenta(0xff, 0x00, 0xff);
    // The four corners and a point in the middle of the top and left edges, where a frame that is
    // too large or shifted would let the magenta shadow in. The last valid column is 459 and the
    // last row 359.
    for (QPoint p : {QPoint(0, 0), QPoint(459, 0), QPoint(0, 359), QPoint(459, 359), QPoint(230, 0), QPoint(0, 180)})
        EXPECT_FALSE(near(still.pixelColor(p), magenta)) << p.x() << "," << p.y();
    // Leaving out the shadow is not enough: the first and last pixels must already be the window's
    // own content, red at the top left and white at the bottom right.
    EXPECT_TRUE(near(still.pixelColor(0, 0), Qt::red));
    EXPECT_TRUE(near(still.pixelColor(459, 359), Qt::white));
}

TEST(ScreenContent, ClientWithoutProcessIdStillHasItsApplication)
{
    FixtureProcess app({"--class", "Anonymous", "--no-pid", "--window", "500x400+300+300"});
    ASSERT_TRUE(app.ready());
    platform::X11ScreenService screen;
    const auto info = waitForWindow(screen, app.window(), true);
    ASSERT_TRUE(info && info->owningApplication);
    EXPECT_EQ(info->owningApplication->applicationName, "Anonymous");
    // 0 stands for an unknown process. The application is still named after the window's class and
    // counts as regular, which keeps it in the list that buildApps makes.
    EXPECT_EQ(info->owningApplication->processID, 0);
    EXPECT_EQ(info->owningApplication->activationPolicy, platform::ActivationPolicy::regular);
    EXPECT_TRUE(appNames(Recorder::buildApps(screen.shareableContent(true, false))).contains("Anonymous"));
}
