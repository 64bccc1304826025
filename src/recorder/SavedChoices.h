#pragma once

#include "platform/media/PictureFormat.h"
#include "recorder/Settings.h"

#include <QRect>
#include <QString>

#include <optional>

// The user's choices that outlive the program, read from the settings store on
// every call: the source, the microphone, the switches, and the desktop's
// restore token of each source. The Recorder owns it and its parts read it;
// the Recorder's setters are the only writers of the choices (they announce
// the change first). Main thread only.
class SavedChoices {
public:
    QString sourceID() const;
    void setSourceID(const QString& id);
    QString micID() const;
    void setMicID(const QString& id);
    bool keepTracks() const;
    void setKeepTracks(bool on);
    bool muteMyVoice() const;
    void setMuteMyVoice(bool on);
    bool syncSystemInput() const;
    void setSyncSystemInput(bool on);
    // How a take's pictures are made: 30 or 60 a second (any other value
    // reads as 30), the quality step ("smaller", "standard" or "best"; any
    // other reads as "standard") and whether the pointer is drawn in them.
    int frameRate() const;
    platform::media::PictureQuality quality() const;
    bool showCursor() const;
    // The area of the screen last chosen, in screen pixels; none until one
    // was dragged (or when the file's value does not read as one).
    std::optional<QRect> area() const;
    void setArea(const QRect& area);

    // What the desktop's portal handed out for `source` at its last start;
    // empty when none is kept. A token is used up by the start it restores.
    QString screenCastToken(const QString& source) const;
    void setScreenCastToken(const QString& source, const QString& token);

private:
    Settings settings_;
};
