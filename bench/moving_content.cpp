// moving_content: a window whose whole picture moves every 33 ms, or every MS
// of --every (a detailed pattern scrolling diagonally, like a page being
// scrolled), cheap to draw, so the recorders in bench/capture_bench.sh have
// full-frame motion to encode at the rate they record.
//
//   moving_content [--fullscreen] [--size WxH] [--pos X,Y] [--every MS] [--count-file FILE]
//
// The window's class (WM_CLASS) is "BenchMovie". Prints "ready" once shown.
// With --count-file it keeps the number of pictures drawn so far in FILE, so
// the benchmark knows how many frames were there to record.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFrameIntervalMs = 33;
constexpr int kStepPx = 7;
constexpr int kCountEveryFrames = 5;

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
    MovingWindow(QString countFile, int everyMs)
        : texture_(QPixmap::fromImage(pattern(QSize(2048, 2048)))), countFile_(std::move(countFile))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update();
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(everyMs);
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
        ++drawn_;
        if (!countFile_.isEmpty() && drawn_ % kCountEveryFrames == 0) {
            QSaveFile file(countFile_);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray::number(drawn_));
                file.commit();
            }
        }
    }

private:
    QPixmap texture_;
    QString countFile_;
    QTimer timer_;
    int frame_ = 0;
    long drawn_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("BenchMovie");
    QCommandLineParser args;
    args.addOptions({{"fullscreen", "Cover the whole screen."},
                     {"size", "Window size.", "WxH", "1280x720"},
                     {"pos", "Window position.", "X,Y", "100,100"},
                     {"every", "Move the picture every MS milliseconds.", "MS", QString::number(kFrameIntervalMs)},
                     {"count-file", "Keep the number of pictures drawn in FILE.", "FILE"}});
    args.process(app);
    MovingWindow window(args.value("count-file"), std::max(1, args.value("every").toInt()));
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
