// moving_content: a window whose whole picture moves every 33 ms (a detailed
// pattern scrolling diagonally, like a page being scrolled), cheap to draw, so
// the recorders in bench/capture_bench.sh have full-frame motion to encode.
//
//   moving_content [--fullscreen] [--size WxH] [--pos X,Y]
//
// The window's class (WM_CLASS) is "BenchMovie". Prints "ready" once shown.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kFrameIntervalMs = 33;
constexpr int kStepPx = 7;

// A picture with detail everywhere: tiles of colour, lines and text.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QRandomGenerator random(42);
    constexpr int kTile = 48;
    for (int y = 0; y < size.height(); y += kTile)
        for (int x = 0; x < size.width(); x += kTile) {
            p.fillRect(x, y, kTile, kTile, QColor::fromRgb(random.generate() | 0xff000000));
            p.setPen(Qt::white);
            p.drawText(x + 4, y + 20, QString::number(random.bounded(1000)));
            p.drawLine(x, y + kTile - 1, x + kTile - 1, y);
        }
    return image;
}

class MovingWindow : public QRasterWindow {
public:
    MovingWindow() : texture_(QPixmap::fromImage(pattern(QSize(2048, 2048))))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update();
        });
        timer_.start(kFrameIntervalMs);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int dx = (frame_ * kStepPx) % texture_.width();
        const int dy = (frame_ * kStepPx / 2) % texture_.height();
        p.drawTiledPixmap(QRect(QPoint(), size()), texture_, QPoint(dx, dy));
        p.setPen(Qt::yellow);
        p.drawText(20, 40, QString("frame %1").arg(frame_));
    }

private:
    QPixmap texture_;
    QTimer timer_;
    int frame_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("BenchMovie");
    QCommandLineParser args;
    args.addOptions({{"fullscreen", "Cover the whole screen."},
                     {"size", "Window size.", "WxH", "1280x720"},
                     {"pos", "Window position.", "X,Y", "100,100"}});
    args.process(app);
    MovingWindow window;
    const QStringList size = args.value("size").split('x');
    const QStringList pos = args.value("pos").split(',');
    window.setGeometry(pos.value(0).toInt(), pos.value(1).toInt(), size.value(0).toInt(), size.value(1).toInt());
    if (args.isSet("fullscreen"))
        window.showFullScreen();
    else
        window.show();
    QTimer::singleShot(500, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
