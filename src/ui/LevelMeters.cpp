/*
 * Draws two sound meters and decides when they are worth refreshing. setLook, the show and hide
 * events and the watched window's state changes all lead to updateTimer, the one place that starts
 * or stops the timer. Each tick calls look(), which takes the peaks from the reader, moves both
 * PeakBallistics by the time really passed and asks for a repaint. Painting reads only the stored
 * state, and parts() gives the geometry for both drawing and shortening names. The reader must be
 * emptied and the clock started before the timer runs.
 */
#include "ui/LevelMeters.h"

#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
// Looks at the levels no faster than the display shows them, and at most this often.
constexpr double kMaxLooksPerSecond = 30.0;
constexpr int kHeightPixels = 30;
constexpr int kPadX = 10;
constexpr int kMeterSpacing = 14; // between the two meters
constexpr int kSymbolPixels = 14;
constexpr int kSymbolSpacing = 5;
constexpr int kNameSpacing = 8;
constexpr int kFontPixels = 11;
// A name takes the room it needs, leaving the bar at least this much.
constexpr int kMinBarPixels = 80;
constexpr int kBarHeightPixels = 6;
constexpr double kTrackOpacity = 0.1;
constexpr int kHoldMarkPixels = 2;
constexpr double kPausedOpacity = 0.45;
// Above these levels the bar is drawn orange, then red: near full scale the
// limiter turns the sum down.
constexpr double kLoudDb = -9.0;
constexpr double kFullDb = -1.0;

// The higher limit is tested first and both are inclusive: -0.5 dB is red, -9 dB orange and -20 dB
// the ordinary colour.
QColor barColor(double db)
{
    if (db >= kFullDb)
        return ViewColors::red();
    if (db >= kLoudDb)
        return ViewColors::orange();
    return ViewColors::play();
}
} // namespace

LevelMeters::LevelMeters(Reader read, QWidget* parent) : SettingsCard(parent), read_(std::move(read))
{
    setFont(Style::font(kFontPixels));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&timer_, &QTimer::timeout, this, &LevelMeters::look);
    hide();
}

void LevelMeters::setLook(const std::optional<MetersLook>& look)
{
    // True only on the step into a pause, including a first look that is already paused; further
    // looks during the same pause do not reset again.
    const bool pausedNow = look && look->paused && !(look_ && look_->paused);
    look_ = look;
    if (!look_ || pausedNow) {
        // Nothing goes into the movie now: the meters start empty again.
        application_.reset();
        microphone_.reset();
    }
    if (!look_) {
        // The next take then begins with bars, not with "Not recorded" left over from the last
        // one.
        applicationRecorded_ = microphoneRecorded_ = true;
        hide();
    } else {
        show();
    }
    // Needed besides the show and hide events: a pause or resume changes the look while the widget
    // stays visible.
    updateTimer();
    update();
}

// A missing source wins over muting: a microphone the take does not record says so even while
// muted.
LevelMeters::Shows LevelMeters::shows(Meter meter) const
{
    if (meter == Meter::application)
        return applicationRecorded_ ? Shows::level : Shows::notRecorded;
    if (!microphoneRecorded_)
        return Shows::notRecorded;
    return look_ && look_->micMuted ? Shows::muted : Shows::level;
}

std::optional<QString> LevelMeters::words(Meter meter) const
{
    switch (shows(meter)) {
    case Shows::level:
        return std::nullopt;
    case Shows::muted:
        return tr("Muted");
    case Shows::notRecorded:
        return tr("Not recorded");
    }
    return std::nullopt;
}

LevelMeters::Parts LevelMeters::parts(Meter meter) const
{
    // Two halves side by side; in each the symbol, the name and then the bar.
    const QRect inside = rect().adjusted(kPadX, 0, -kPadX, 0);
    // At a width of 400 the inside is 380 wide and each half (380 - 14) / 2 = 183; the application
    // starts at 10 and the microphone at 389 + 1 - 183 = 207, 14 past the first half's end.
    const int half = (inside.width() - kMeterSpacing) / 2;
    const int left = meter == Meter::application ? inside.left() : inside.right() + 1 - half;
    const int middle = inside.center().y();
    Parts parts;
    parts.symbol = QRect(left, middle - kSymbolPixels / 2, kSymbolPixels, kSymbolPixels);
    const int nameLeft = left + kSymbolPixels + kSymbolSpacing;
    // A half of 183 leaves 183 - 14 - 5 - 8 - 80 = 76 for the name. Below 107 the name gets
    // nothing and the bar shrinks under its least width.
    const int nameRoom = std::max(0, half - kSymbolPixels - kSymbolSpacing - kNameSpacing - kMinBarPixels);
    const int nameWidth = std::min(fontMetrics().horizontalAdvance(name(meter)), nameRoom);
    parts.name = QRect(nameLeft, inside.top(), nameWidth, inside.height());
    // The bar takes what the name leaves: in the first half above, a name 50 wide puts it at 29 +
    // 50 + 8 = 87 with a width of 193 - 87 = 106.
    const int barLeft = nameLeft + nameWidth + kNameSpacing;
    parts.bar = QRect(barLeft, inside.top(), left + half - barLeft, inside.height());
    return parts;
}

QString LevelMeters::name(Meter meter) const
{
    if (!look_)
        return {};
    return meter == Meter::application ? look_->applicationName : look_->microphoneName;
}

QString LevelMeters::shownName(Meter meter) const
{
    const QString whole = name(meter);
    const int room = parts(meter).name.width();
    return fontMetrics().horizontalAdvance(whole) <= room ? whole
                                                         : fontMetrics().elidedText(whole, Qt::ElideMiddle, room);
}

void LevelMeters::look()
{
    // The measured time is used, not the timer's period, so a late tick still lets the bars fall
    // by the right amount.
    const double elapsedMs = double(sinceLook_.restart());
    const std::optional<SoundLevels> levels = read_ ? read_() : std::nullopt;
    ++looks_;
    // Without a take (its state is told a moment later) nothing is heard.
    applicationRecorded_ = !levels || levels->application.has_value();
    microphoneRecorded_ = !levels || levels->microphone.has_value();
    // A missing source is fed silence, so its bar sinks at the usual rate instead of freezing.
    application_.update(levels ? levels->application.value_or(0.0f) : 0.0f, elapsedMs);
    microphone_.update(levels ? levels->microphone.value_or(0.0f) : 0.0f, elapsedMs);
    update();
}

void LevelMeters::updateTimer()
{
    const QWidget* top = window();
    // Qt counts a minimised window's widgets as visible, so minimising needs its own test.
    const bool seen = look_ && !look_->paused && isVisible() && !(top && top->isMinimized());
    // Repeated calls change nothing while the state is the same; otherwise every setLook would
    // empty the running meters.
    if (seen == timer_.isActive())
        return;
    if (!seen) {
        timer_.stop();
        return;
    }
    const QScreen* shown = screen();
    const double hz = shown && shown->refreshRate() > 1.0 ? shown->refreshRate() : kMaxLooksPerSecond;
    // Rounded up so the rate stays within the limit: 60 Hz is capped to 30, and 33.3 ms becomes
    // 34; a 24 Hz display gives 42 ms.
    timer_.setInterval(int(std::ceil(1000.0 / std::min(hz, kMaxLooksPerSecond))));
    // What was heard while nobody looked is not shown as if it were now.
    if (read_)
        read_();
    application_.reset();
    microphone_.reset();
    // look() calls restart(), which is undefined on a clock that was never started.
    sinceLook_.start();
    timer_.start();
}

void LevelMeters::showEvent(QShowEvent* event)
{
    SettingsCard::showEvent(event);
    // The window's minimising is told to the window, not to its children.
    if (QWidget* top = window(); top != watchedWindow_) {
        // The meters may have been moved to another window; the old one must no longer report to
        // them.
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top != this ? top : nullptr;
        if (watchedWindow_)
            watchedWindow_->installEventFilter(this);
    }
    updateTimer();
}

void LevelMeters::hideEvent(QHideEvent* event)
{
    SettingsCard::hideEvent(event);
    updateTimer();
}

// Only listens: the event goes on to the window as usual.
bool LevelMeters::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange)
        updateTimer();
    return SettingsCard::eventFilter(watched, event);
}

QSize LevelMeters::sizeHint() const
{
    return {0, kHeightPixels};
}

QSize LevelMeters::minimumSizeHint() const
{
    return {0, kHeightPixels};
}

void LevelMeters::paintEvent(QPaintEvent* event)
{
    SettingsCard::paintEvent(event); // the rows' card behind the meters
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!look_)
        return;
    // Set after the card is painted, so a pause dims the meters but not their background.
    if (look_->paused)
        p.setOpacity(kPausedOpacity);
    paintMeter(p, Meter::application);
    paintMeter(p, Meter::microphone);
}

void LevelMeters::paintMeter(QPainter& p, Meter meter) const
{
    const Parts at = parts(meter);
    const QColor secondary = Style::color(Tone::secondary, palette());
    const QString symbol = meter == Meter::application ? "macwindow" : "mic";
    p.drawPixmap(at.symbol.topLeft(), Symbols::pixmap(symbol, kSymbolPixels, secondary, devicePixelRatioF()));
    p.setPen(Style::color(Tone::primary, palette()));
    p.drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter, shownName(meter));
    if (const std::optional<QString> said = words(meter)) {
        // Said in words, so a muted voice never looks like a broken microphone.
        p.setPen(secondary);
        p.drawText(at.bar, Qt::AlignLeft | Qt::AlignVCenter, *said);
        return;
    }
    const PeakBallistics& level = meter == Meter::application ? application_ : microphone_;
    const QRectF bar(at.bar.left(), at.bar.center().y() - kBarHeightPixels / 2.0 + 0.5, at.bar.width(),
                     kBarHeightPixels);
    const double radius = kBarHeightPixels / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Style::color(Tone::primary, palette(), kTrackOpacity));
    p.drawRoundedRect(bar, radius, radius);
    const double filled = bar.width() * PeakBallistics::fraction(level.levelDb());
    if (filled > 0) {
        p.setBrush(barColor(level.levelDb()));
        // At least as wide as its two round ends: at -59.5 dB a bar of 106 would fill under 1
        // pixel, and 6 are drawn.
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), std::max(filled, 2 * radius), bar.height()), radius, radius);
    }
    if (level.holdDb() > PeakBallistics::kFloorDb) {
        // The mark's own width is taken off its path, so at 0 dB it ends flush with the bar's
        // right edge.
        const double x = bar.left() + (bar.width() - kHoldMarkPixels) * PeakBallistics::fraction(level.holdDb());
        p.setBrush(barColor(level.holdDb()));
        p.drawRect(QRectF(x, bar.top() - 1, kHoldMarkPixels, bar.height() + 2));
    }
}
