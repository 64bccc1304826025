/*
 * Lets the user drag out a rectangle over a full-screen window and hands it to a callback. Mouse
 * positions are turned into screen pixels as they arrive, so from_ and to_ hold screen
 * coordinates, and toWidget() goes back the other way for painting. Painting and the release both
 * ask dragged(), so the area drawn is the area reported. Release and Escape both end in finish(),
 * which reports once and then closes the widget.
 */
#include "ui/AreaOverlay.h"

#include "platform/screen/ScreenArea.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace {
// The dimming over what is not chosen, and over the live desktop without a still.
constexpr int kTintAlpha = 110;
constexpr int kBorderWidthPx = 2;
constexpr int kLabelMarginPx = 8;
const char* const kHint = QT_TRANSLATE_NOOP("AreaOverlay", "Drag over the area to record. Esc cancels.");
const QString kTimes = QStringLiteral("\u00d7");
} // namespace

AreaOverlay::AreaOverlay(std::optional<QImage> picture, QRect screen, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), screen_(screen)
{
    // Above everything, with no frame the window manager would add, and
    // left alone by it so that it may cover every monitor.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    if (!picture_)
        setAttribute(Qt::WA_TranslucentBackground);
    // finish() closes the widget and this then deletes it, so it must be created with new and not
    // be touched after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(tr("Area of the Screen"));
}

std::optional<QRect> AreaOverlay::areaOfDrag(QPoint from, QPoint to, const QRect& screen)
{
    // The pixels the pointer moved across, from where it was pressed to where
    // it is now, whichever way it went.
    const QPoint topLeft(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    // The pixel under the end point is not counted: from x 100 to 115 is 15 wide, one short of
    // kSmallestAreaPx, and picks nothing.
    const QSize size(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    // Clipped before the size is tested, so only the part on the screen counts towards the
    // minimum.
    const QRect between = QRect(topLeft, size).intersected(screen);
    if (between.width() < kSmallestAreaPx || between.height() < kSmallestAreaPx)
        return std::nullopt;
    return QRect(between.topLeft(), platform::evenPictureSize(between.size()));
}

std::optional<QRect> AreaOverlay::dragged() const
{
    if (!from_)
        return std::nullopt;
    return areaOfDrag(*from_, to_, screen_);
}

QPoint AreaOverlay::toScreen(QPointF p) const
{
    // Widget units can be larger than pixels: 1920 units over 3840 pixels give a factor of 2, so x
    // 100.7 becomes 201 from the screen's left edge. A widget without a size falls back to 1.
    const double sx = width() > 0 ? double(screen_.width()) / width() : 1;
    const double sy = height() > 0 ? double(screen_.height()) / height() : 1;
    return screen_.topLeft() + QPoint(int(p.x() * sx), int(p.y() * sy));
}

QRectF AreaOverlay::toWidget(const QRect& r) const
{
    const double sx = screen_.width() > 0 ? double(width()) / screen_.width() : 1;
    const double sy = screen_.height() > 0 ? double(height()) / screen_.height() : 1;
    return QRectF((r.x() - screen_.x()) * sx, (r.y() - screen_.y()) * sy, r.width() * sx, r.height() * sy);
}

void AreaOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (picture_)
        p.drawImage(rect(), *picture_);
    QPainterPath tint;
    tint.addRect(rect());
    const std::optional<QRect> area = dragged();
    if (area) {
        QPainterPath chosen;
        chosen.addRect(toWidget(*area));
        tint = tint.subtracted(chosen);
    }
    p.fillPath(tint, QColor(0, 0, 0, kTintAlpha));
    p.setPen(Qt::white);
    if (!area) {
        p.drawText(rect().adjusted(0, kLabelMarginPx * 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop, tr(kHint));
        return;
    }
    const QRectF box = toWidget(*area);
    p.setPen(QPen(Qt::white, kBorderWidthPx));
    p.drawRect(box);
    const QString size = QString::number(area->width()) + kTimes + QString::number(area->height());
    p.drawText(box.adjusted(kLabelMarginPx, kLabelMarginPx, 0, 0), Qt::AlignLeft | Qt::AlignTop, size);
}

void AreaOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    from_ = toScreen(event->position());
    // The end is reset as well, or the first repaint would show an area reaching to the previous
    // drag's end.
    to_ = *from_;
    update();
}

void AreaOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!from_)
        return;
    to_ = toScreen(event->position());
    update();
}

void AreaOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !from_)
        return;
    to_ = toScreen(event->position());
    const std::optional<QRect> area = dragged();
    if (!area) {
        // A click picks nothing: the user may drag again.
        from_.reset();
        update();
        return;
    }
    finish(area);
}

void AreaOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AreaOverlay::finish(std::optional<QRect> area)
{
    // close() leaves the deletion to the event loop, so another release or Escape could still
    // arrive; onDone must not run twice.
    if (done_)
        return;
    done_ = true;
    releaseKeyboard();
    hide();
    // The callback runs with the overlay already hidden, and must not delete it, as close() still
    // follows.
    if (onDone)
        onDone(area);
    close();
}
