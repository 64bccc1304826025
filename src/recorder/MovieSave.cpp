#include "recorder/MovieSave.h"

#include "platform/core/RecError.h"
#include "platform/core/Log.h"
#include "platform/desktop/FreeSpace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace MovieSave {

namespace {

using platform::media::MovieIndex;
using namespace std::chrono_literals;

// What a copy made only to put the index ahead may take, of the second a
// save may take in all.
constexpr auto kAheadCopyBudget = 400ms;

QString secondsSince(const QElapsedTimer& clock)
{
    return QString::asprintf("%.2f s", double(clock.nsecsElapsed()) / 1e9);
}

// The copy is finished; the written file goes.
Where copied(const QString& written)
{
    if (!QFile::remove(written))
        Log::write("could not remove " + written + " after copying it");
    return Where::atDestination;
}

} // namespace

Where finish(MovieIndex& index, const QString& written, const QString& destination)
{
    QElapsedTimer clock;
    clock.start();
    const bool oneFileSystem = platform::sameFileSystem(written, QFileInfo(destination).absolutePath());
    if (!oneFileSystem) {
        // Moving copies the movie anyway: the index goes first in the copy.
        try {
            index.writeCopy(destination);
            Log::write("index of " + written + " ahead of its media in its copy to " + destination + ", in " +
                       secondsSince(clock));
            return copied(written);
        } catch (const std::exception& e) {
            // Finished where it lies, the movie can still be moved.
            Log::write("could not copy " + written + " with its index ahead (" + errorDescription(e) + ")");
        }
    }
    QString refusal;
    const MovieIndex::Outcome outcome = index.writeInPlace(MovieIndex::Placement::ahead, &refusal);
    if (outcome != MovieIndex::Outcome::cannotInsert) {
        Log::write("index of " + written + " ahead of its media where it lies, in " + secondsSince(clock));
        return Where::inPlace;
    }
    if (oneFileSystem) {
        clock.restart();
        try {
            if (index.writeCopy(destination, kAheadCopyBudget)) {
                Log::write("index of " + written + " ahead of its media in a copy to " + destination +
                           " (the file system cannot insert room: " + refusal + "), in " + secondsSince(clock));
                return copied(written);
            }
            Log::write("copying " + written + " would take longer than " +
                       QString::number(kAheadCopyBudget.count()) + " ms; gave up after " + secondsSince(clock));
        } catch (const std::exception& e) {
            // A disk without room for a second copy still has room for the index.
            Log::write("could not copy " + written + " with its index ahead (" + errorDescription(e) + ")");
        }
    }
    clock.restart();
    index.writeInPlace(MovieIndex::Placement::atEnd);
    Log::write("index of " + written + " after its media where it lies (the file system cannot insert room: " + refusal +
               "), in " + secondsSince(clock));
    return Where::inPlace;
}

} // namespace MovieSave
