#pragma once

#include "platform/speech/SpeechEngine.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SayWaiter;

// The recorder's voice: speaks announcements aloud and renders them to audio
// files for the mixer. Main thread only, except spokenDuration. A Speaker
// without an engine is mute: say returns at once and render gives no file.
class Speaker : public QObject {
    Q_OBJECT
public:
    explicit Speaker(std::shared_ptr<platform::SpeechEngine> engine, QObject* parent = nullptr);
    ~Speaker() override;

    // Speaks the text; returns when it has been heard, or 6 s after it began at
    // the latest. Never fails.
    QCoro::Task<> say(QString text);
    // As say, but at once, cutting short whatever is being said or waits to
    // be, and its wait ends with this speech's own end only (or its time
    // limit); `onStarted` runs on this thread once the sound of this speech
    // began to play (never when it could not be played; it may come after
    // the wait ended), with the length of its sound in seconds (0 when the
    // engine cannot tell). True when this speech was heard to its end.
    QCoro::Task<bool> sayNow(QString text, std::function<void(double lengthSeconds)> onStarted);

    // Starts say(text) on its own and returns at once.
    void announce(const QString& text);

    // Writes the spoken text to "Mervane-say-<UUID>.caf" in the temporary
    // folder without playing it. None when no audio could be written.
    QCoro::Task<std::optional<QString>> render(QString text);

    // English words for a whole number of seconds: "one minute, five seconds".
    static QString spokenDuration(double seconds);

    // The chosen voice; none means the engine's default.
    const std::optional<platform::SpeechVoice>& voice() const { return voice_; }

private:
    struct ReportTarget;

    void finishWaiters();

    std::shared_ptr<platform::SpeechEngine> engine_;
    std::vector<std::shared_ptr<SayWaiter>> waiters_;
    std::optional<platform::SpeechVoice> voice_;
    // Engine reports reach this Speaker through here; cleared when it dies.
    std::shared_ptr<ReportTarget> reports_;
};
