#include "recorder/Recorder.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/TakeRecovery.h"

#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <chrono>

// Recovery of interrupted takes at launch: a main-thread task that holds the
// Recorder weakly and waits for the file work without blocking the event loop.

namespace {

using namespace std::chrono_literals;

// How often the recovery looks whether a take started meanwhile has ended, so
// that its message is not replaced while it is shown.
constexpr auto kBusyPollInterval = 500ms;

QString recoveredText(const QStringList& movies)
{
    if (movies.size() == 1)
        return "Recovered " + movies.first() + " from an interrupted take";
    return "Recovered " + QString::number(movies.size()) + " interrupted takes: " + movies.join(", ");
}

} // namespace

void Recorder::recoverInterruptedTakes()
{
    // Listed now, before this process can start a take of its own.
    const TakeRecovery::Leftovers leftovers = TakeRecovery::find(platform::Paths::temporaryFolder());
    if (leftovers.isEmpty())
        return;
    TakeRecovery::removeAnnouncements(leftovers);
    if (leftovers.raws.isEmpty() && leftovers.tracks.isEmpty())
        return;
    if (!leftovers.raws.isEmpty())
        Log::write("recovery: " + QString::number(leftovers.raws.size()) + " unsaved take(s) found");

    [](QPointer<Recorder> self, TakeRecovery::Leftovers leftovers, QString folder, bool keepTracks,
       std::optional<QString> lastAtLaunch) -> QCoro::Task<> {
        // Their movies were saved: they only join them.
        for (const QString& tracks : leftovers.tracks) {
            auto recovering = TakeRecovery::recoverTracks(tracks, folder, keepTracks);
            co_await recovering;
        }
        QStringList movies;
        std::optional<QString> newest;
        for (const QString& raw : leftovers.raws) {
            auto recovering = TakeRecovery::recover(raw, folder, keepTracks);
            const TakeRecovery::Outcome outcome = co_await recovering;
            if (outcome.kind != TakeRecovery::Outcome::Kind::recovered)
                continue;
            movies.append(QFileInfo(outcome.movie).fileName() + " (" + format(outcome.seconds) + ")");
            newest = outcome.movie;
        }
        if (movies.isEmpty())
            co_return;
        bool waited = false;
        while (self && self->isBusy()) {
            waited = true;
            co_await QCoro::sleepFor(kBusyPollInterval);
        }
        if (!self)
            co_return;
        // A take saved since launch stays the last file; otherwise the newest
        // recovered movie is.
        if (self->lastFile_ == lastAtLaunch)
            self->setLastFile(newest);
        const QString text = recoveredText(movies);
        self->setMessage(waited && self->message_ ? *self->message_ + "\n" + text : text);
    }(QPointer<Recorder>(this), leftovers, folder_, keepTracks(), lastFile_);
}
