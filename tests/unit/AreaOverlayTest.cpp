/*
 * Sends made-up mouse and key events to the area overlay and checks the rectangle that comes out.
 * The first tests use the bare widget, its onDone callback and its static areaOfDrag. The later
 * ones go through the application delegate, with a fake screen service supplying one display and a
 * plain coloured still. There the result is read from the recorder, the Record menu and the log
 * once the overlay has been deleted.
 */
#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "support/DelegateTest.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"
#include "ui/AreaOverlay.h"
#include "unit/FakeScreenService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The screen the fake service lists, in screen pixels.
const QRect kScreen(0, 0, 1920, 1080);

// The position is in the widget's own coordinates, and the global one is worked out from it.
// sendEvent delivers at once, so the widget's handlers have run when this returns and a test can
// check the result on the next line.
void mouse(QWidget& w, QEvent::Type type, QPointF at)
{
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // and a move carry the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void key(QWidget& w, int k)
{
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A drag on `overlay` between two points of the screen, in screen pixels.
void drag(AreaOverlay& overlay, QPoint from, QPoint to)
{
    // From screen pixels to widget pixels. On an overlay 960 wide the factor is 0.5, so screen x
    // 1380 is sent as 690. This lets a test name screen points whatever size the overlay has.
    const double sx = double(overlay.width()) / kScreen.width();
    const double sy = double(overlay.height()) / kScreen.height();
    const auto at = [&](QPoint p) { return QPointF(p.x() * sx, p.y() * sy); };
    mouse(overlay, QEvent::MouseButtonPress, at(from));
    // A stop halfway, so the result has to follow the last position and not the first move.
    mouse(overlay, QEvent::MouseMove, at((from + to) / 2));
    mouse(overlay, QEvent::MouseMove, at(to));
    mouse(overlay, QEvent::MouseButtonRelease, at(to));
}

TEST(AreaOverlay, ADragInTheOverlaysOwnScaleGivesTheAreaInScreenPixels)
{
    // Half the screen's size: each widget pixel is two of the screen's.
    AreaOverlay overlay(std::nullopt, kScreen);
    overlay.resize(960, 540);
    // The outer optional tells whether onDone ran at all, the inner one is what it passed. A
    // single optional could not tell "not called" from "called without an area".
    std::optional<std::optional<QRect>> got;
    overlay.onDone = [&](std::optional<QRect> area) { got = area; };
    mouse(overlay, QEvent::MouseButtonPress, {50, 25});
    mouse(overlay, QEvent::MouseMove, {690, 385});
    // Doubled, (50, 25) becomes (100, 50) and (690, 385) becomes (1380, 770), which leaves 1280 by
    // 720 between them. The area can already be read during the drag.
    EXPECT_EQ(overlay.dragged(), QRect(100, 50, 1280, 720));
    EXPECT_FALSE(got) << "ended before the button was released";
    mouse(overlay, QEvent::MouseButtonRelease, {690, 385});
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, QRect(100, 50, 1280, 720));
}

TEST(AreaOverlay, AClickPicksNothingAndADragAfterItDoes)
{
    AreaOverlay overlay(std::nullopt, kScreen);
    // As large as the screen, so the drag helper's scale is 1 and its points arrive unchanged.
    overlay.resize(kScreen.size());
    int ends = 0;
    std::optional<QRect> got;
    overlay.onDone = [&](std::optional<QRect> area) {
        ++ends;
        got = area;
    };
    drag(overlay, {300, 300}, {305, 310}); // under the smallest area
    EXPECT_EQ(ends, 0);
    // Dragged up and to the left; odd sides rounded down.
    drag(overlay, {801, 601}, {200, 100});
    // From (801, 601) to (200, 100) is 601 by 501, which becomes 600 by 500 with the top left
    // corner kept at (200, 100).
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(got, QRect(200, 100, 600, 500));
}

TEST(AreaOverlay, TheDragIsKeptOnTheScreenAndSmallDragsAreNoArea)
{
    // The first two cases are too small on one side only, which is enough to give no area. The
    // third is cut at the screen's edge: 1920 - 1800 = 120 and 1080 - 1000 = 80. The fourth starts
    // at (0, 0) after clamping, and its 99 by 49 is rounded down to even sides.
    const struct {
        QPoint from, to;
        std::optional<QRect> area;
    } cases[] = {
        {{100, 100}, {100 + AreaOverlay::kSmallestAreaPx - 1, 400}, std::nullopt},
        {{100, 100}, {400, 100 + AreaOverlay::kSmallestAreaPx - 2}, std::nullopt},
        {{1800, 1000}, {2500, 1400}, QRect(1800, 1000, 120, 80)},
        {{-30, -30}, {99, 49}, QRect(0, 0, 98, 48)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaOverlay::areaOfDrag(c.from, c.to, kScreen), c.area)
            << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
}

// The command through the application: the overlay shows the screen's still,
// a drag makes the area the source and lists it, Escape changes nothing.
class AreaCommandTest : public DelegateTest {
protected:
    void SetUp() override
    {
        // The fake is filled before the launch at the end, since the delegate receives it there.
        DelegateTest::SetUp();
        screen->permitted = false; // no list refreshes behind the test's back
        screen->stillColor = QColor(Qt::red);
        screen->setContent(platform::ShareableContent{{fakeDisplay(kScreen.width(), kScreen.height(), 1)}, {}});
        platform::Services services;
        services.screen = screen;
        delegate.applicationDidFinishLaunching(services);
    }

    // The area and the source chosen here are not the next test's: written
    // out first (the store writes on the event loop's next turn), then gone.
    void TearDown() override
    {
        testenv::spin(10ms);
        testenv::clearSettings();
    }

    AreaOverlay* openOverlay()
    {
        // The overlay may appear only after the event loop has run, so this waits until it both
        // exists and is visible. After five seconds it gives null, which callers must check.
        delegate.chooseArea();
        if (!testenv::waitUntil([&] { return delegate.areaOverlay() && delegate.areaOverlay()->isVisible(); }, 5s))
            return nullptr;
        return delegate.areaOverlay();
    }

    QStringList recordMenu()
    {
        // The menu is brought up to date by hand, because no one opens it here. The labels then
        // come from the Record submenu, without separators and with "[x] " before a checked entry.
        // Without such a submenu the list is empty.
        delegate.menuNeedsUpdate(delegate.statusMenu());
        QStringList labels;
        for (QAction* a : delegate.statusMenu()->actions())
            if (a->menu() && a->text() == "Record")
                for (QAction* entry : a->menu()->actions())
                    if (!entry->isSeparator())
                        labels << (entry->isChecked() ? "[x] " : "") + entry->text();
        return labels;
    }

    std::shared_ptr<FakeScreenService> screen = std::make_shared<FakeScreenService>();
};

TEST_F(AreaCommandTest, ADragOverTheStillMakesTheAreaTheSourceListedBySize)
{
    // A QPointer turns null when the widget is deleted, which is how the test sees below that the
    // overlay is gone.
    QPointer<AreaOverlay> overlay = openOverlay();
    ASSERT_TRUE(overlay);
    // The still under the tint: red, darkened.
    const QImage shown = overlay->grab().toImage();
    // A plain red pixel would read 255. Between 80 and 200 it is darkened but still visible, and
    // almost no green or blue means the tint adds no colour of its own.
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(middle.red(), 80);
    EXPECT_LT(middle.red(), 200);
    EXPECT_LT(middle.green() + middle.blue(), 20);

    drag(*overlay, {100, 50}, {1380, 770});
    ASSERT_TRUE(testenv::waitUntil([&] { return !overlay; }, 5s)) << "the overlay stays";
    EXPECT_EQ(rec().sourceID(), SourceID::area);
    EXPECT_EQ(rec().area(), QRect(100, 50, 1280, 720));
    const QString label = QString::fromUtf8("Area (1280\u00d7720)");
    EXPECT_EQ(rec().selectedSourceName(), label);
    const QStringList menu = recordMenu();
    EXPECT_TRUE(menu.contains("[x] " + label)) << menu.join(" | ").toStdString();
    EXPECT_TRUE(menu.contains("Entire Screen")) << menu.join(" | ").toStdString();
    // Exactly one log line holds this text, so the choice is logged once.
    EXPECT_TRUE(testenv::logLines().filter("area: 1280 x 720 pixels at 100, 50").size() == 1);
}

TEST_F(AreaCommandTest, EscapeLeavesTheSourceAndTheAreaAsTheyWere)
{
    // A source other than the area, so an unwanted change would show.
    rec().setSourceID("ChatGPT");
    QPointer<AreaOverlay> overlay = openOverlay();
    ASSERT_TRUE(overlay);
    // No release follows, so Escape arrives in the middle of a drag.
    mouse(*overlay, QEvent::MouseButtonPress, {10, 10});
    mouse(*overlay, QEvent::MouseMove, {300, 300});
    key(*overlay, Qt::Key_Escape);
    ASSERT_TRUE(testenv::waitUntil([&] { return !overlay; }, 5s)) << "the overlay stays";
    EXPECT_EQ(rec().sourceID(), "ChatGPT");
    EXPECT_EQ(rec().area(), std::nullopt);
    const QStringList menu = recordMenu();
    EXPECT_FALSE(menu.join(" | ").contains("Area (")) << menu.join(" | ").toStdString();
    // The command can be chosen again.
    EXPECT_TRUE(openOverlay());
}

TEST_F(AreaCommandTest, NotWhileATakeIsBusy)
{
    reports(rec()).setState(Recorder::State::recording);
    delegate.chooseArea();
    // The overlay could still open on a later turn of the event loop, so it gets time to do so
    // before the check that there is none.
    testenv::spin(200ms);
    EXPECT_EQ(delegate.areaOverlay(), nullptr);
}

} // namespace
