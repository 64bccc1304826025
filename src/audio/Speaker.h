#pragma once

#include "platform/speech/SpeechEngine.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The recorder's voice: speaks announcements and renders them to audio files.
// Main thread only. (Speech and rendering are filled in by the speech work.)
class Speaker : public QObject {
    Q_OBJECT
public:
    explicit Speaker(std::shared_ptr<platform::SpeechEngine> engine, QObject* parent = nullptr);
    ~Speaker() override;

    QCoro::Task<> say(QString text);
    void announce(const QString& text);
    QCoro::Task<std::optional<QString>> render(QString text);
    static QString spokenDuration(double seconds);

private:
    std::shared_ptr<platform::SpeechEngine> engine_;
};
