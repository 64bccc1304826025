#pragma once

#include "audio/Mixer.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class CaptureSession;
class Speaker;

// The closing words of a take ("Saved. five seconds."), spoken while its
// capture still runs, so that they are heard in the movie where they were
// said. A stop never waits on them for long, whatever the speech engine or
// the sound server does: words not rendered within kRenderLimit, or whose
// playback has not begun within the playback's own limit (a second), are
// left out of the movie; words that began are waited for no longer than
// their length and kHearingMargin. Main thread.
class ClosingWords {
public:
    static constexpr std::chrono::milliseconds kRenderLimit{1000};
    static constexpr std::chrono::milliseconds kHearingMargin{1000};

    struct Outcome {
        // The words' file and their place in the movie, when they were heard in it.
        std::optional<Mixer::Extra> placed;
        // Why they are not in the movie, for the message; none when they are,
        // or when there were none to be had (no voice).
        std::optional<QString> leftOut;
    };

    // `fallbackAt`: the place in the movie when the session cannot tell its time.
    static QCoro::Task<Outcome> speak(Speaker& speaker, std::shared_ptr<CaptureSession> session, QString text,
                                      double fallbackAt);

private:
    // The rendered words' file; none when there is none within kRenderLimit.
    static QCoro::Task<std::optional<QString>> renderWithin(Speaker& speaker, QString text, bool& late);
};
