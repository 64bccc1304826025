#include "integration/FixtureProcess.h"
#include "recorder/Recorder.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"
#include "ui/BigButton.h"
#include "ui/LevelMeters.h"
#include "ui/MainWindow.h"
#include "ui/PreviewCard.h"
#include "ui/RecorderView.h"
#include "ui/SettingRow.h"
#include "ui/StatusPill.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = Recorder::State;

namespace {

// Where the screenshots go: MERVANE_SCREENSHOT_DIR when set, else the build
// folder. (The README's pictures come from scripts/screenshots, which shoots
// the running program itself.)
QString screenshotFolder()
{
    const QString dir = qEnvironmentVariable("MERVANE_SCREENSHOT_DIR", MERVANE_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

bool near(QColor c, QColor expected, int tolerance = 40)
{
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

std::string describe(QColor c)
{
    return c.name().toStdString();
}

// Where the card draws the still, in window coordinates: fitted into the card
// less 6 on every side, centred.
QRectF stillRect(const PreviewCard& card, QWidget& window, QSize still)
{
    const QRectF room = QRectF(card.rect()).adjusted(6, 6, -6, -6);
    const QSizeF size = QSizeF(still).scaled(room.size(), Qt::KeepAspectRatio);
    const QPointF topLeft = room.center() - QPointF(size.width() / 2, size.height() / 2);
    return QRectF(card.mapTo(&window, topLeft.toPoint()), size);
}

QColor at(const QImage& image, const QRectF& r, double fx, double fy)
{
    return image.pixelColor(int(r.left() + r.width() * fx), int(r.top() + r.height() * fy));
}

// The card's border, halfway down its left edge, in window coordinates.
QColor borderPixel(const QImage& image, const PreviewCard& card, QWidget& window)
{
    return image.pixelColor(card.mapTo(&window, QPoint(0, card.height() / 2)));
}

TEST(MainWindowScreenshot, IdleWithALivePreviewThenRecording)
{
    // The stand-in "ChatGPT" with its four-colour pattern, away from where the
    // main window opens.
    FixtureProcess chatgpt({"--class", "ChatGPT", "--title", "ChatGPT", "--window", "640x400+40+80"});
    ASSERT_TRUE(chatgpt.ready());

    AppDelegate delegate;
    delegate.setTerminate([] {});
    delegate.applicationDidFinishLaunching(platform::linuxServices());
    Recorder& rec = *delegate.recorder();
    MainWindow& window = *delegate.window();
    auto& view = *qobject_cast<RecorderView*>(window.centralWidget());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.preview().has_value(); }, 10s));
    testenv::spin(300ms); // let the view draw it

    // Idle, with the live preview.
    const QImage idle = window.grab().toImage();
    idle.save(screenshotFolder() + "/main-window-idle.png");
    EXPECT_EQ(view.pill()->look().text, "Ready");
    EXPECT_EQ(view.appRow()->value(), "ChatGPT");
    EXPECT_EQ(view.recordButton()->title(), "Record");
    EXPECT_TRUE(view.previewCard()->showsImage());
    const QRectF still = stillRect(*view.previewCard(), window, rec.preview()->size());
    EXPECT_TRUE(near(at(idle, still, 0.25, 0.25), Qt::red)) << describe(at(idle, still, 0.25, 0.25));
    EXPECT_TRUE(near(at(idle, still, 0.75, 0.25), Qt::green)) << describe(at(idle, still, 0.75, 0.25));
    EXPECT_TRUE(near(at(idle, still, 0.25, 0.75), Qt::blue)) << describe(at(idle, still, 0.25, 0.75));
    EXPECT_TRUE(near(at(idle, still, 0.75, 0.75), Qt::white)) << describe(at(idle, still, 0.75, 0.75));
    const QColor idleBorder = borderPixel(idle, *view.previewCard(), window);
    EXPECT_FALSE(idleBorder.red() > 150 && idleBorder.green() < 110) << describe(idleBorder);

    // Recording for 65 seconds, as the start sequence would have set it.
    reports(rec).setRecordingNames(QString(), "ChatGPT");
    reports(rec).setState(State::recording);
    reports(rec).setElapsed(65);
    rec.setMessage(QString("Recording ChatGPT · mic: Test Microphone"));
    testenv::spin(300ms);
    const QImage recording = window.grab().toImage();
    recording.save(screenshotFolder() + "/main-window-recording.png");
    EXPECT_EQ(view.pill()->look().text, "REC 1:05");
    EXPECT_EQ(view.previewCard()->badgeText(), QString("REC 1:05"));
    EXPECT_EQ(view.recordButton()->title(), "Stop · 1:05");
    const QColor border = borderPixel(recording, *view.previewCard(), window);
    EXPECT_GT(border.red(), 150) << describe(border);
    EXPECT_LT(border.green(), 110) << describe(border);
    EXPECT_LT(border.blue(), 110) << describe(border);
    // At the window's width, with the desktop's own font, every button's
    // title shows whole, and the meters' words fit where their bars are.
    for (const BigButton* button : view.findChildren<BigButton*>())
        EXPECT_EQ(button->shownTitle().toStdString(), button->title().toStdString());
    const LevelMeters& meters = *view.levelMeters();
    ASSERT_TRUE(meters.isVisible());
    for (const auto meter : {LevelMeters::Meter::application, LevelMeters::Meter::microphone})
        for (const char* words : {"Muted", "Not recorded"})
            EXPECT_GE(meters.parts(meter).bar.width(), meters.fontMetrics().horizontalAdvance(words)) << words;
    // An hour-long take's time too.
    reports(rec).setElapsed(3 * 3600 + 59 * 60 + 59);
    testenv::spin(50ms);
    EXPECT_EQ(view.recordButton()->shownTitle().toStdString(), view.recordButton()->title().toStdString());
    reports(rec).setElapsed(65);
    testenv::spin(50ms);
    // The badge sits over the picture's top-left corner: white text on dark.
    const QPoint badge = view.previewCard()->mapTo(&window, QPoint(14, 14));
    EXPECT_LT(recording.pixelColor(badge).lightness(), 90) << describe(recording.pixelColor(badge));

    reports(rec).setState(State::idle);
    testenv::spin(50ms);
}

} // namespace
