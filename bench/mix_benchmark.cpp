// Mixes one raw movie with announcements through Mixer::mix, as the stop
// sequence does, and exits. bench/mix.sh times it beside the ffmpeg program
// doing the same mix.
//
//   mix_benchmark RAW OUT [ANNOUNCEMENT AT_SECONDS]...

#include "audio/Mixer.h"
#include "platform/core/RecError.h"
#include "platform/core/PlatformError.h"
#include "platform/core/TaskOutcome.h"

#include <QCoreApplication>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: mix_benchmark RAW OUT [ANNOUNCEMENT AT_SECONDS]...\n");
        return 2;
    }
    QList<Mixer::Extra> extras;
    for (int i = 2; i + 1 < args.size(); i += 2)
        extras.append(Mixer::Extra{args[i], args[i + 1].toDouble()});

    const platform::TaskOutcome outcome = QCoro::waitFor(platform::outcomeOf(Mixer::mix(args[0], args[1], extras)));
    if (!outcome.failure)
        return 0;
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const RecError& e) {
        std::fprintf(stderr, "mix failed: %s\n", qPrintable(e.message));
    } catch (const platform::PlatformError& e) {
        std::fprintf(stderr, "mix failed: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mix failed: %s\n", e.what());
    }
    return 1;
}
