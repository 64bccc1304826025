#pragma once

#include "recorder/TakeState.h"

#include <QColor>
#include <QString>

#include <optional>

class Recorder;

// What the main window shows, as pure functions of the recorder's values, so the
// rules can be checked apart from any widget. The widgets only draw a ViewLook.

// The named colours the views use; the widgets turn them into the palette's
// colours (primary, secondary) or fixed ones.
enum class Tone { primary, secondary, orange, red, white, black };

// The recorder's values that the main window depends on.
struct ViewState {
    TakeState state = TakeState::idle;
    double elapsed = 0;
    bool paused = false;
    bool hasPreview = false;
    bool recordingSelf = false;
    bool screenAccess = false; // asked of the platform only when it matters
    // The desktop shares the source only once chosen in its dialog (Wayland).
    bool awaitsDesktopChoice = false;
    bool sourceIsScreen = false;
    QString selectedSourceName;
    QString selectedMicName;
    bool micMuted = false; // "Mute My Voice"
    bool hasLastFile = false;
    std::optional<QString> message;
    QString videoPlayerName; // the desktop's default video player, or empty
    QString fileManagerName; // the desktop's default file manager, or empty

    // Reads a recorder; screen access is asked only when no preview is shown
    // and the source is not this program.
    static ViewState read(const Recorder& rec);
};

struct PillLook {
    QString text;
    Tone dot = Tone::secondary; // the pill colour
    double fillOpacity = 0.1;   // of the pill colour behind the capsule
    Tone textTone = Tone::primary;
};

struct PlaceholderLook {
    QString symbol;
    QString text; // lines separated by '\n'
};

struct BorderLook {
    Tone tone = Tone::primary;
    double opacity = 0.08;
    int width = 1;
};

struct BigButtonLook {
    QString title;
    QString symbol;
    QColor color;
    bool enabled = false;
    QString toolTip;
};

// The two level meters under the preview while a take records: the
// application's sound and the microphone, each named as its row names it.
struct MetersLook {
    QString applicationName;
    QString microphoneName;
    bool paused = false;   // nothing goes into the movie: empty, dimmed, not refreshed
    bool micMuted = false; // the microphone's meter says so instead of showing silence
};

struct ViewLook {
    PillLook pill;
    std::optional<PlaceholderLook> placeholder; // none while a preview is shown
    std::optional<QString> recBadge;            // only while recording
    Tone recBadgeDot = Tone::red;               // orange while paused, as the header's pill is
    std::optional<MetersLook> meters;           // only while recording
    BorderLook border;
    bool sourceMenuEnabled = true; // the App row
    bool micMenuEnabled = true;    // the Input row; the Output row is always enabled
    BigButtonLook record;
    std::optional<BigButtonLook> pause; // only while recording: pause or resume
    BigButtonLook play;
    QString folderToolTip;
    std::optional<QString> footerMessage; // only in idle
};

ViewLook viewLook(const ViewState& s);

// "Files", or "the File Manager" when the desktop names none: the words of
// the folder button and of the menu item that both show the recordings.
QString fileManagerWords(const QString& fileManagerName);

// The fixed colours of the window, in sRGB.
namespace ViewColors {
QColor recordIdle();      // (0.88, 0.2, 0.22)
QColor recordRecording(); // (0.62, 0.1, 0.12)
QColor pause();
QColor play();            // (0.16, 0.62, 0.34)
QColor orange();
QColor red();
} // namespace ViewColors
