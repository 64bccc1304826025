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
    // How a take's pictures are made: the rate and the quality step (a value
    // that is none of the key's choices in SettingKeys.h reads as its
    // default) and whether the pointer is drawn in them.
    int frameRate() const;
    // Any other key of the table: a toggle as true or false, else as it is.
    void setOther(const SettingKey& key, const QString& value);
    platform::media::PictureQuality quality() const;
    bool showCursor() const;
    // The area of the screen last chosen, in screen pixels; none until one
    // was dragged (or when the file's value does not read as one).
    std::optional<QRect> area() const;
    void setArea(const QRect& area);

    // Reads the settings file again when it changed since it was read.
    void reload() { settings_.reload(); }

    // What the desktop's portal handed out for `source` at its last start;
    // empty when none is kept. A token is used up by the start it restores.
    QString screenCastToken(const QString& source) const;
    void setScreenCastToken(const QString& source, const QString& token);

private:
    Settings settings_;
};
