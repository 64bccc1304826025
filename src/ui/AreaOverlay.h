#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// The picture of the screen as it was when the command was chosen, shown over
// the whole screen, on which the user drags the rectangle to record.
// Releasing the button ends it with that area; Escape ends it with none; a
// click that drags nothing picks nothing, and a drag may follow. Where the
// desktop gives no still (the portal of a Wayland desktop) the live desktop
// shows through a tint instead. Main thread.
// Releasing the button ends it with that area; Escape ends it with none; a
// click that drags nothing picks nothing, and a drag may follow.
class AreaOverlay : public QWidget {
    Q_OBJECT

public:
    // The command that opens it, in the tray menu and the main menu.
    static QString commandTitle() { return tr("Area of the Screen\u2026"); }
    // A drag shorter than this either way is a click, not an area.
    static constexpr int kSmallestAreaPx = 16;

    // `screen`: the screen's rectangle in screen pixels, which the widget
    // covers; `picture`: the screen at that time, when there is one.
    AreaOverlay(std::optional<QImage> picture, QRect screen, QWidget* parent = nullptr);

    // Called once, with the area in screen pixels or none when cancelled.
    std::function<void(std::optional<QRect>)> onDone;

    // The area a drag from `from` to `to` (screen pixels) picks: the
    // rectangle between them, kept on `screen`, its sides rounded down to even
    // pixel counts as the movie's frame is; none when under kSmallestAreaPx.
    static std::optional<QRect> areaOfDrag(QPoint from, QPoint to, const QRect& screen);

    // The area being dragged, in screen pixels.
    std::optional<QRect> dragged() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint toScreen(QPointF widgetPoint) const;
    QRectF toWidget(const QRect& screenRect) const;
    void finish(std::optional<QRect> area);

    std::optional<QImage> picture_;
    QRect screen_;
    std::optional<QPoint> from_;
    QPoint to_;
    bool done_ = false;
};
