#pragma once

#include "platform/speech/SpeechBuffer.h"
#include "platform/speech/SpeechVoice.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// How a spoken utterance ended.
enum class SpeechOutcome { finished, cancelled };

// Speech synthesis and playback. Every method may be called from any thread;
// reports arrive on the engine's own threads and must only be handed on.
class SpeechEngine {
public:
    using EndReport = std::function<void(SpeechOutcome)>;
    // With the length of the speech's sound, in seconds.
    using StartReport = std::function<void(double lengthSeconds)>;
    using BufferSink = std::function<void(const SpeechBuffer&)>;

    virtual ~SpeechEngine() = default;

    // The installed voices in the engine's own order; empty when it has none.
    virtual std::vector<SpeechVoice> voices() = 0;

    // The engine's voice for a language tag, if it has one.
    virtual std::optional<SpeechVoice> voiceForLanguage(const QString& tag) = 0;

    // Speaks the text aloud with the voice (none: the engine's default), after
    // every utterance queued before it. `onEnd` is called exactly once: finished
    // when the speech has been heard to its end, cancelled when it could not be
    // played or was dropped.
    virtual void speak(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd) = 0;

    // As speak, but at once: the speech playing and the speech queued are
    // cancelled (their `onEnd` says so). `onStarted` runs once the sound of
    // this speech began to play (before `onEnd`, never when it could not be
    // played). An engine that cannot tell reports the start at once, with a
    // length of 0, and queues the speech as speak does.
    virtual void speakNow(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd,
                          StartReport onStarted)
    {
        if (onStarted)
            onStarted(0);
        speak(text, voice, std::move(onEnd));
    }

    // Synthesizes the text without playing it. `onBuffer` is called on the
    // engine's thread, one buffer at a time in order, and last of all exactly
    // once with the end marker (a buffer without samples).
    virtual void synthesize(const QString& text, const std::optional<SpeechVoice>& voice, BufferSink onBuffer) = 0;
};

} // namespace platform
