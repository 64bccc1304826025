#include "recorder/Recorder.h"

#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenService.h"
#include "recorder/DesktopPreview.h"
#include "recorder/PortalGate.h"
#include "recorder/PreviewSize.h"
#include "recorder/Settings.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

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
        if (self) {
            self->previewLoopRunning_ = false;
            // Nobody looks: the desktop stops sharing (and showing that it does).
            self->desktopPreview_.reset();
        }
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
    const bool wasAwaiting = std::exchange(previewAwaitsDesktopChoice_, false);
    if (!content) {
        setPreview(std::nullopt);
        co_return;
    }

    // Reassigned only when it changed, so observers are not told every second.
    QCoro::Task<QStringList> naming = appsByName();
    const QStringList byName = co_await naming;
    if (!self)
        co_return;
    QList<AppSource> apps = buildApps(*content, byName);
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
    if (filter.filter.chosenByDesktop) {
        QCoro::Task<> shared = previewDesktopChoice(filter.filter, wasAwaiting);
        co_await shared;
        co_return;
    }
    desktopPreview_.reset(); // another kind of source now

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

QCoro::Task<> Recorder::previewDesktopChoice(platform::ContentFilter filter, bool wasAwaiting)
{
    // The desktop shares a source only once it was chosen in its dialog, and
    // the preview never shows that dialog: it restores the source from the
    // token of the last take and keeps that stream while the source stays
    // chosen. Without a token, Record asks.
    QPointer<Recorder> self(this);
    const QString source = sourceID();
    const QString key = screenCastTokenKey(source);
    if (desktopPreview_ && (desktopPreview_->source() != source || desktopPreview_->ended())) {
        // A shared window that closed takes its token with it: it would not
        // restore without the dialog.
        if (desktopPreview_->ended() && desktopPreview_->source() == source)
            settings_->setString(key, QString());
        desktopPreview_.reset();
    }
    if (!desktopPreview_) {
        filter.restoreToken = settings_->string(key, QString());
        if (filter.restoreToken.isEmpty()) {
            awaitDesktopChoice(source, wasAwaiting);
            co_return;
        }
        // A take or another pass is at the portal; the next pass restores.
        std::optional<PortalGate::Turn> turn = portalGate_->tryEnter();
        if (!turn)
            co_return;
        // Empty: the token no longer restores; none: the portal failed otherwise.
        using Restored = std::optional<std::shared_ptr<DesktopPreview>>;
        auto screen = services_.screen;
        auto restore = [screen, filter, source]() -> Restored {
            try {
                return std::shared_ptr<DesktopPreview>(DesktopPreview::restore(*screen, filter, source));
            } catch (const platform::PlatformError&) {
                return std::nullopt;
            }
        };
        auto restoring = platform::inBackground(restore);
        const Restored restored = co_await restoring;
        turn.reset();
        if (!self)
            co_return;
        if (!restored) {
            setPreview(std::nullopt);
            co_return;
        }
        // The token was used up either way: the newest one, or none.
        settings_->setString(key, *restored ? (*restored)->restoreToken() : QString());
        if (!*restored) {
            awaitDesktopChoice(source, wasAwaiting);
            co_return;
        }
        if (sourceID() != source) {
            setPreview(std::nullopt);
            co_return;
        }
        desktopPreview_ = *restored;
    }
    setPreview(desktopPreview_->latest());
}

void Recorder::awaitDesktopChoice(const QString& source, bool wasAwaiting)
{
    // Told once, when the preview comes to this state.
    if (!wasAwaiting)
        Log::write("preview: " + source + " is shared only once chosen in the desktop's dialog");
    previewAwaitsDesktopChoice_ = true;
    setPreview(std::nullopt);
}
