#include "recorder/LivePreview.h"

#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenService.h"
#include "recorder/DesktopPreview.h"
#include "recorder/PortalGate.h"
#include "recorder/PreviewSize.h"
#include "recorder/RecorderSink.h"
#include "recorder/SavedChoices.h"
#include "recorder/SourceFilter.h"
#include "sources/AppsByName.h"
#include "sources/BuildApps.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr auto kPreviewPause = 1s;

// The permission check and the snapshot (on-screen windows only), on the
// thread pool; no permission or a failed snapshot both give none.
QFuture<std::optional<platform::ShareableContent>> previewSnapshot(std::shared_ptr<platform::ScreenService> screen)
{
    return QtConcurrent::run([screen]() -> std::optional<platform::ShareableContent> {
        if (!screen || !screen->preflightAccess())
            return std::nullopt;
        try {
            return screen->shareableContent(false, true);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

// A small still without the cursor or a window's shadow, on the thread pool;
// a failure gives none.
QFuture<std::optional<QImage>> previewStill(std::shared_ptr<platform::ScreenService> screen,
                                            const FilterResult& filter)
{
    const QSize size = previewSize(filter.width, filter.height);
    platform::StreamConfiguration config;
    config.width = size.width();
    config.height = size.height();
    config.showsCursor = false;
    if (filter.isWindow)
        config.ignoreShadowsSingleWindow = true;
    return QtConcurrent::run([screen, f = filter.filter, config]() -> std::optional<QImage> {
        try {
            QImage still = screen->captureImage(f, config);
            if (still.isNull())
                return std::nullopt;
            return still;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

} // namespace

LivePreview::LivePreview(platform::Services services, SavedChoices& choices, PortalGate& portal, RecorderSink& sink,
                         QObject* parent)
    : QObject(parent), services_(std::move(services)), choices_(choices), portal_(portal), sink_(sink)
{
}

LivePreview::~LivePreview() = default;

void LivePreview::setActive(bool on)
{
    active_ = on;
    if (on && !looping_)
        startLoop();
}

void LivePreview::startLoop()
{
    looping_ = true;
    // Holds this object weakly. Turning the preview off ends the loop at its
    // next check; turning it on again before that keeps this loop (never two).
    [](QPointer<LivePreview> self) -> QCoro::Task<> {
        while (self && self->active_) {
            QCoro::Task<> pass = self->renew();
            co_await pass;
            QCoro::Task<> pause = QCoro::sleepFor(kPreviewPause);
            co_await pause;
        }
        if (self) {
            self->looping_ = false;
            // Nobody looks: the desktop stops sharing (and showing that it does).
            self->desktopPreview_.reset();
        }
    }(QPointer<LivePreview>(this));
}

QCoro::Task<> LivePreview::renew()
{
    QPointer<LivePreview> self(this);
    // Named, not a temporary inside the co_await: GCC 12 destroys temporaries
    // of a co_await expression twice.
    QFuture<std::optional<platform::ShareableContent>> snapshot = previewSnapshot(services_.screen);
    const std::optional<platform::ShareableContent> content = co_await snapshot;
    if (!self)
        co_return;
    const bool wasAwaiting = std::exchange(awaitsDesktopChoice_, false);
    if (!content) {
        sink_.setPreview(std::nullopt);
        co_return;
    }

    QCoro::Task<QStringList> naming = appsByName(services_);
    const QStringList byName = co_await naming;
    if (!self)
        co_return;
    sink_.updateApps(buildApps(*content, byName));
    sink_.updateMonitors(services_.screen->desktopPicksMonitors() ? QList<MonitorSource>{}
                                                                  : ScreenSources::monitors(*content));

    // No picture of this program inside itself; a source that cannot be
    // captured now is no picture, without a word.
    const QString source = choices_.sourceID();
    std::optional<FilterResult> filter;
    if (!isOwnSource(source))
        filter = trySourceFilter(services_, source, choices_.area(), *content);
    if (!filter) {
        sink_.setPreview(std::nullopt);
        co_return;
    }
    if (filter->filter.chosenByDesktop) {
        QCoro::Task<> shared = showDesktopChoice(filter->filter, wasAwaiting);
        co_await shared;
        co_return;
    }
    desktopPreview_.reset(); // another kind of source now
    QFuture<std::optional<QImage>> still = previewStill(services_.screen, *filter);
    std::optional<QImage> image = co_await still;
    if (!self)
        co_return;
    sink_.setPreview(std::move(image));
}

QCoro::Task<> LivePreview::showDesktopChoice(platform::ContentFilter filter, bool wasAwaiting)
{
    // The desktop shares a source only once it was chosen in its dialog, and
    // the preview never shows that dialog: it restores the source from the
    // token of the last take and keeps that stream while the source stays
    // chosen. Without a token, Record asks.
    QPointer<LivePreview> self(this);
    const QString source = choices_.sourceID();
    if (desktopPreview_ && (desktopPreview_->source() != source || desktopPreview_->ended())) {
        // A shared window that closed takes its token with it: it would not
        // restore without the dialog.
        if (desktopPreview_->ended() && desktopPreview_->source() == source)
            choices_.setScreenCastToken(source, QString());
        desktopPreview_.reset();
    }
    if (!desktopPreview_) {
        filter.restoreToken = choices_.screenCastToken(source);
        if (filter.restoreToken.isEmpty()) {
            awaitDesktopChoice(source, wasAwaiting);
            co_return;
        }
        // A take or another pass is at the portal; the next pass restores.
        std::optional<PortalGate::Turn> turn = portal_.tryEnter();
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
            sink_.setPreview(std::nullopt);
            co_return;
        }
        // The token was used up either way: the newest one, or none.
        choices_.setScreenCastToken(source, *restored ? (*restored)->restoreToken() : QString());
        if (!*restored) {
            awaitDesktopChoice(source, wasAwaiting);
            co_return;
        }
        if (choices_.sourceID() != source) {
            sink_.setPreview(std::nullopt);
            co_return;
        }
        desktopPreview_ = *restored;
    }
    sink_.setPreview(desktopPreview_->latest());
}

void LivePreview::awaitDesktopChoice(const QString& source, bool wasAwaiting)
{
    // Told once, when the preview comes to this state.
    if (!wasAwaiting)
        Log::write("preview: " + source + " is shared only once chosen in the desktop's dialog");
    awaitsDesktopChoice_ = true;
    sink_.setPreview(std::nullopt);
}
