#include "recorder/Recorder.h"

#include "platform/screen/ScreenService.h"
#include "recorder/PreviewSize.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

// The live preview: while the main window is shown, a small still of the chosen
// source about once a second, and the application list rebuilt with it. Every
// step runs on the main thread; the snapshot and the still talk to the X server
// and run on the thread pool while the coroutine waits.

namespace {

using namespace std::chrono_literals;

constexpr auto kPreviewPause = 1s;

} // namespace

void Recorder::setPreviewActive(bool on)
{
    previewActive_ = on;
    if (on && !previewLoopRunning_)
        startPreviewLoop();
}

void Recorder::startPreviewLoop()
{
    if (previewLoopRunning_)
        return;
    previewLoopRunning_ = true;
    // Holds the Recorder weakly. Turning the preview off ends the loop at its
    // next check; turning it on again before that keeps this loop (never two).
    [](QPointer<Recorder> self) -> QCoro::Task<> {
        while (self && self->previewActive_) {
            QCoro::Task<> pass = self->capturePreview();
            co_await pass;
            QCoro::Task<> pause = QCoro::sleepFor(kPreviewPause);
            co_await pause;
        }
        if (self)
            self->previewLoopRunning_ = false;
    }(QPointer<Recorder>(this));
}

void Recorder::refreshPreviewSoon()
{
    // Independent of the loop; the last renewal to finish sets the picture.
    capturePreview();
}

QCoro::Task<> Recorder::capturePreview()
{
    QPointer<Recorder> self(this);
    const std::shared_ptr<platform::ScreenService> screen = services_.screen;

    // The permission check and the snapshot (on-screen windows only);
    // no permission or a failed snapshot both leave no picture.
    auto takeSnapshot = [screen]() -> std::optional<platform::ShareableContent> {
        if (!screen || !screen->preflightAccess())
            return std::nullopt;
        try {
            return screen->shareableContent(false, true);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    QFuture<std::optional<platform::ShareableContent>> snapshot = QtConcurrent::run(std::move(takeSnapshot));
    const std::optional<platform::ShareableContent> content = co_await snapshot;
    if (!self)
        co_return;
    if (!content) {
        setPreview(std::nullopt);
        co_return;
    }

    // Reassigned only when it changed, so observers are not told every second.
    QList<AppSource> apps = buildApps(*content);
    if (apps != apps_)
        setApps(std::move(apps));

    // No picture of this program inside itself.
    if (recordingSelf()) {
        setPreview(std::nullopt);
        co_return;
    }

    // A source that cannot be captured now is no picture, without a word.
    FilterResult filter;
    try {
        filter = makeFilter(*content);
    } catch (const std::exception&) {
        setPreview(std::nullopt);
        co_return;
    }

    // A small still, without the cursor or a window's shadow.
    const QSize size = previewSize(filter.width, filter.height);
    platform::StreamConfiguration config;
    config.width = size.width();
    config.height = size.height();
    config.showsCursor = false;
    if (filter.isWindow)
        config.ignoreShadowsSingleWindow = true;

    // The still talks to the X server too: on the thread pool. A failure leaves no picture.
    auto takeStill = [screen, f = filter.filter, config]() -> std::optional<QImage> {
        try {
            QImage still = screen->captureImage(f, config);
            if (still.isNull())
                return std::nullopt;
            return still;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    QFuture<std::optional<QImage>> still = QtConcurrent::run(std::move(takeStill));
    std::optional<QImage> image = co_await still;
    if (!self)
        co_return;
    setPreview(std::move(image));
}
