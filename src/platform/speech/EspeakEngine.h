#pragma once

#include "platform/core/SerialQueue.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechPlayback.h"

#include <future>
#include <memory>

namespace platform::speech {

// The speech engine over espeak-ng. espeak-ng keeps all of its state in
// globals, so every espeak call runs on one worker thread of this engine
// ("Mervane.speech"); callers only queue work there. Synthesis is synchronous
// and fast (many times real time): speak() synthesizes the whole utterance on
// the worker and hands it to the playback, which plays utterances in order.
// Only one EspeakEngine may exist at a time. Thread-safe.
class EspeakEngine : public SpeechEngine {
public:
    EspeakEngine();
    ~EspeakEngine() override;

    std::vector<SpeechVoice> voices() override;
    std::optional<SpeechVoice> voiceForLanguage(const QString& tag) override;
    void speak(const QString& text, const std::optional<SpeechVoice>& voice, EndReport onEnd) override;
    void synthesize(const QString& text, const std::optional<SpeechVoice>& voice, BufferSink onBuffer) override;

private:
    // All below run on the worker.
    void initialize();
    void selectVoice(const std::optional<SpeechVoice>& voice);
    void synthesizeHere(const QByteArray& utf8, const BufferSink& sink);

    SpeechPlayback playback_;
    std::promise<std::vector<SpeechVoice>> voicesPromise_;
    std::shared_future<std::vector<SpeechVoice>> voices_;
    bool ready_ = false;          // worker only: espeak-ng initialised
    QString selectedIdentifier_;  // worker only: the voice espeak-ng has loaded
    // Declared last so it is joined first: queued syntheses still reach a live playback.
    std::unique_ptr<SerialQueue> worker_;
};

} // namespace platform::speech
