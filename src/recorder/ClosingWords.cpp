#include "recorder/ClosingWords.h"

#include "audio/SayWaiter.h"
#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "platform/core/Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

// The speech's own wait ends by this at the latest (as Speaker's say does).
constexpr std::chrono::milliseconds kSayingLimit{6000};

const QString kNotPlayed = "The closing words are not in the movie: the sound server did not play them.";
const QString kNotRendered = "The closing words are not in the movie: the voice did not make them in time.";

// One rendering, shared by the stop that waits for it and the rendering
// itself, which may end after the stop gave up on it.
struct Rendering {
    std::optional<QString> file;
    bool given = false; // the stop has its answer (the file, or its absence)
};

// Renders `text` into `rendering` and releases `waiter`; a file that comes
// after the stop gave up is nobody's and is removed.
QCoro::Task<> render(Speaker& speaker, QString text, std::shared_ptr<Rendering> rendering,
                     std::shared_ptr<SayWaiter> waiter)
{
    auto making = speaker.render(std::move(text));
    std::optional<QString> file = co_await making;
    if (rendering->given) {
        if (file)
            QFile::remove(*file);
        co_return;
    }
    rendering->file = std::move(file);
    waiter->resume();
}

// What the playback's start report, the speech and the stop share: where the
// words were placed, the placing under way, and the wait for their end.
struct Placement {
    std::optional<double> at;
    std::optional<QCoro::Task<bool>> placing;
    bool heard = false;
    bool over = false; // the stop has moved on: a late start places nothing
    std::shared_ptr<SayWaiter> end;
};

// Says `text` and releases the stop's wait at its end.
QCoro::Task<> sayInto(Speaker& speaker, QString text, std::function<void(double)> started,
                      std::shared_ptr<Placement> placement)
{
    auto saying = speaker.sayNow(std::move(text), std::move(started));
    placement->heard = co_await saying;
    placement->end->resume();
}

} // namespace

QCoro::Task<std::optional<QString>> ClosingWords::renderWithin(Speaker& speaker, QString text, bool& late)
{
    auto rendering = std::make_shared<Rendering>();
    auto waiter = std::make_shared<SayWaiter>(kRenderLimit);
    render(speaker, std::move(text), rendering, waiter);
    if (!rendering->file && !waiter->done()) {
        auto resumed = qCoro(waiter.get(), &SayWaiter::resumed); // named: see Mixer::mix
        co_await resumed;
    }
    late = !rendering->file && !rendering->given && waiter->timedOut();
    rendering->given = true;
    co_return rendering->file;
}

QCoro::Task<ClosingWords::Outcome> ClosingWords::speak(Speaker& speaker, std::shared_ptr<CaptureSession> session,
                                                       QString text, double fallbackAt)
{
    QElapsedTimer clock;
    clock.start();
    bool late = false;
    auto rendering = renderWithin(speaker, text, late);
    const std::optional<QString> file = co_await rendering;
    Log::write(QString::asprintf("closing words rendered in %.2f s", double(clock.elapsed()) / 1000));
    if (!file) {
        if (!late)
            co_return Outcome{};
        Log::write(QString::asprintf("closing words left out: not rendered within %.1f s",
                                     double(kRenderLimit.count()) / 1000));
        co_return Outcome{std::nullopt, kNotRendered};
    }

    // Placed in the live sound where the movie is when their sound begins,
    // and only then: words the server never plays are not in the movie. Once
    // placed, they are whole in the movie after their own length, so the
    // take waits for their end no longer than that and kHearingMargin.
    auto placement = std::make_shared<Placement>();
    placement->end = std::make_shared<SayWaiter>(kSayingLimit);
    auto started = [placement, session, file = *file, fallbackAt](double lengthSeconds) {
        if (placement->over)
            return;
        placement->at = session->videoTimeNow().value_or(fallbackAt);
        Log::write(QString::asprintf("closing announcement at %.2f s", *placement->at));
        placement->placing = session->addAnnouncement(file, *placement->at);
        const auto hearing = std::chrono::milliseconds(qint64(lengthSeconds * 1000)) + kHearingMargin;
        QTimer::singleShot(hearing, placement->end.get(), [end = placement->end] { end->resume(); });
    };
    sayInto(speaker, text, started, placement);
    if (!placement->end->done()) {
        auto ended = qCoro(placement->end.get(), &SayWaiter::resumed); // named: see Mixer::mix
        co_await ended;
    }
    placement->over = true;
    if (!placement->at) {
        QFile::remove(*file);
        Log::write("closing words left out: the sound server did not play them");
        co_return Outcome{std::nullopt, kNotPlayed};
    }
    co_await *placement->placing;
    if (!placement->heard)
        Log::write("closing words: not heard to their end in time; the take ends with them in it");
    co_return Outcome{Mixer::Extra{*file, *placement->at}, std::nullopt};
}
