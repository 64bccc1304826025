#pragma once

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechPlayback.h"

#include <memory>

namespace platform::speech {

class EspeakWorker;

// The speech engine over espeak-ng. espeak-ng keeps all of its state in
// globals, so every espeak call of the process runs on one worker thread
// ("Mervane.speech"), shared by all engines and joined when the last engine
// goes; callers only queue work there. Synthesis is fast (many times real
// time): speak() synthesizes the whole utterance on the worker and hands it
// to this engine's playback, which plays utterances in order. Thread-safe.
class EspeakEngine : public SpeechEngine {
public:
    EspeakEngine();
    ~EspeakEngine() override;

    std::vector<SpeechVoice> voices() override;
    std::optional<SpeechVoice> voiceForLanguage(const QString& tag) override;
    void speak(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd) override;
    void speakNow(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd,
                  StartReport onStarted) override;
    void synthesize(const QString& text, const std::optional<SpeechVoice>& voice, BufferSink onBuffer) override;

private:
    void queue(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd, StartReport onStarted,
               SpeechPlayback::Turn turn);

    // Declared first so it outlives the worker's last queued utterance.
    std::shared_ptr<SpeechPlayback> playback_;
    std::shared_ptr<EspeakWorker> worker_;
};

} // namespace platform::speech
