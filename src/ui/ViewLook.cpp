/*
 * Turns the recorder's current condition into everything the main window displays. ViewState::read
 * copies what is needed out of the Recorder, and viewLook then derives texts, colours and enabled
 * flags from that copy without touching the recorder's live state. Small helpers each decide one
 * part: pill, placeholder and the three big buttons. Paused is a flag beside the state, so the
 * helpers consult it only where the state is recording.
 */
#include "ui/ViewLook.h"

#include "platform/screen/ScreenService.h"
#include "recorder/Recorder.h"
#include "sources/SourceID.h"

#include <QCoreApplication>

using State = Recorder::State;

ViewState ViewState::read(const Recorder& rec)
{
    ViewState s;
    s.state = rec.state();
    s.elapsed = rec.elapsed();
    s.paused = rec.paused();
    s.hasPreview = rec.preview().has_value();
    s.recordingSelf = rec.recordingSelf();
    s.selectedSourceName = rec.selectedSourceName();
    s.selectedMicName = rec.selectedMicName();
    s.micMuted = rec.muteMyVoice();
    s.awaitsDesktopChoice = rec.previewAwaitsDesktopChoice();
    s.sourceIsScreen = SourceID::isScreenPart(rec.sourceID());
    s.hasLastFile = rec.lastFile().has_value();
    s.message = rec.message();
    s.videoPlayerName = rec.videoPlayerName();
    s.fileManagerName = rec.fileManagerName();
    // The permission check never prompts; it is only worth asking when the
    // placeholder that depends on it is shown.
    if (!s.hasPreview && !s.recordingSelf) {
        // Without a screen service access counts as missing. When the check is skipped the value
        // is not needed, since placeholderLook returns before reading it in both of those cases.
        const auto& screen = rec.services().screen;
        s.screenAccess = screen && screen->preflightAccess();
    }
    return s;
}

namespace {

// Orange marks both the passing states and a paused take; only a running recording turns the
// pill's text red as well.
PillLook pillLook(const ViewState& s)
{
    switch (s.state) {
    case State::idle:
        return {QCoreApplication::translate("ViewLook", "Ready"), Tone::secondary, 0.1, Tone::primary};
    case State::starting:
        return {QCoreApplication::translate("ViewLook", "Starting…"), Tone::orange, 0.1, Tone::primary};
    case State::recording:
        if (s.paused)
            return {QCoreApplication::translate("ViewLook", "Paused %1").arg(Recorder::format(s.elapsed)), Tone::orange, 0.15, Tone::primary};
        return {QCoreApplication::translate("ViewLook", "REC %1").arg(Recorder::format(s.elapsed)), Tone::red, 0.15, Tone::red};
    case State::saving:
        return {QCoreApplication::translate("ViewLook", "Saving…"), Tone::orange, 0.1, Tone::primary};
    }
    return {};
}

// The order of the tests sets their priority: a live preview needs no placeholder, and recording
// this very window explains itself before any question of desktop choice or permission. For
// example, with recordingSelf and awaitsDesktopChoice both true, the text is about recording this
// window.
std::optional<PlaceholderLook> placeholderLook(const ViewState& s)
{
    if (s.hasPreview)
        return std::nullopt;
    if (s.recordingSelf)
        return PlaceholderLook{
            "record.circle",
            QCoreApplication::translate(
                "ViewLook", "Recording this window\nNo live preview here, so it doesn't show itself inside itself")};
    if (s.awaitsDesktopChoice)
        return PlaceholderLook{"macwindow",
                               s.sourceIsScreen
                                   ? QCoreApplication::translate("ViewLook", "Record will ask which screen to share.")
                                   : QCoreApplication::translate("ViewLook", "Record will ask which window to share.")};
    // A missing window is blamed only once access is granted; without access, the absent preview
    // says nothing about whether the application has a window.
    if (s.screenAccess)
        return PlaceholderLook{"macwindow",
                               QCoreApplication::translate(
                                   "ViewLook", "%1 has no window on screen\nOpen it, or bring it back if it's minimized")
                                   .arg(s.selectedSourceName)};
    return PlaceholderLook{"macwindow", QCoreApplication::translate("ViewLook", "Click Record once to allow screen recording")};
}

// One button both starts and stops a take, so it is enabled in idle and recording and disabled
// while starting or saving. A paused take still shows Stop with its elapsed time, because its
// state is recording.
BigButtonLook recordLook(const ViewState& s)
{
    BigButtonLook b;
    switch (s.state) {
    case State::idle:
        b.title = QCoreApplication::translate("ViewLook", "Record");
        b.symbol = "record.circle";
        break;
    case State::starting:
        b.title = QCoreApplication::translate("ViewLook", "Starting…");
        b.symbol = "record.circle";
        break;
    case State::recording:
        b.title = QCoreApplication::translate("ViewLook", "Stop · %1").arg(Recorder::format(s.elapsed));
        b.symbol = "stop.fill";
        break;
    case State::saving:
        b.title = QCoreApplication::translate("ViewLook", "Saving…");
        b.symbol = "record.circle";
        break;
    }
    const bool recording = s.state == State::recording;
    b.color = recording ? ViewColors::recordRecording() : ViewColors::recordIdle();
    b.enabled = s.state == State::idle || recording;
    b.toolTip = recording ? QCoreApplication::translate("ViewLook", "Stop and save (Ctrl+R)")
                          : QCoreApplication::translate("ViewLook", "Start recording %1 (Ctrl+R)").arg(s.selectedSourceName);
    return b;
}

// Nothing is returned outside recording, so there is no pause button then; during a take the same
// button switches between Pause and Resume.
std::optional<BigButtonLook> pauseLook(const ViewState& s)
{
    if (s.state != State::recording)
        return std::nullopt;
    if (s.paused)
        return BigButtonLook{QCoreApplication::translate("ViewLook", "Resume"), "record.circle", ViewColors::pause(), true,
                             QCoreApplication::translate("ViewLook", "Go on recording (Ctrl+P)")};
    return BigButtonLook{QCoreApplication::translate("ViewLook", "Pause"), "pause.fill", ViewColors::pause(), true,
                         QCoreApplication::translate("ViewLook", "Pause the recording (Ctrl+P)")};
}

// Playing needs both a last movie and an idle recorder, so an existing movie cannot be played from
// here during a take or while saving.
BigButtonLook playLook(const ViewState& s)
{
    const QString toolTip = s.videoPlayerName.isEmpty()
                                ? QCoreApplication::translate("ViewLook", "Play the last recording")
                                : QCoreApplication::translate("ViewLook", "Play the last recording in %1").arg(s.videoPlayerName);
    return {QCoreApplication::translate("ViewLook", "Play"), "play.fill", ViewColors::play(),
            s.hasLastFile && s.state == State::idle, toolTip};
}

} // namespace

// The generic words stand in for an empty name; the tray menu uses this function too, so both
// places name the file manager alike.
QString fileManagerWords(const QString& fileManagerName)
{
    return fileManagerName.isEmpty() ? QCoreApplication::translate("ViewLook", "the File Manager") : fileManagerName;
}

ViewLook viewLook(const ViewState& s)
{
    const bool recording = s.state == State::recording;
    // Starting, recording and saving all count as busy, which locks the source and microphone
    // menus until the recorder is idle again.
    const bool busy = s.state != State::idle;
    ViewLook v;
    v.pill = pillLook(s);
    v.placeholder = placeholderLook(s);
    if (recording)
        v.recBadge = (s.paused ? QCoreApplication::translate("ViewLook", "PAUSED %1")
                                : QCoreApplication::translate("ViewLook", "REC %1"))
                          .arg(Recorder::format(s.elapsed));
    // Set in every state, but it matters only together with recBadge, which exists only while
    // recording.
    v.recBadgeDot = s.paused ? Tone::orange : Tone::red;
    if (recording)
        v.meters = MetersLook{s.selectedSourceName, s.selectedMicName, s.paused, s.micMuted};
    if (recording)
        v.border = s.paused ? BorderLook{Tone::orange, 0.8, 2} : BorderLook{Tone::red, 0.8, 2};
    v.sourceMenuEnabled = !busy;
    v.micMenuEnabled = !busy;
    v.record = recordLook(s);
    v.pause = pauseLook(s);
    v.play = playLook(s);
    v.folderToolTip = QCoreApplication::translate("ViewLook", "Show recordings in %1").arg(fileManagerWords(s.fileManagerName));
    // A message present during a take is held back from the footer; if it is still set when the
    // recorder returns to idle, the next look shows it.
    if (s.message && s.state == State::idle)
        v.footerMessage = s.message;
    return v;
}

namespace ViewColors {
// Components run from 0 to 1, so the red here is about 224 of 255, against about 158 in
// recordRecording, which makes the button darker during a take.
QColor recordIdle()
{
    return QColor::fromRgbF(0.88f, 0.2f, 0.22f);
}
QColor recordRecording()
{
    return QColor::fromRgbF(0.62f, 0.1f, 0.12f);
}
// A dark orange that carries white text, as the record colours do.
QColor pause()
{
    return QColor::fromRgbF(0.78f, 0.45f, 0.08f);
}
QColor play()
{
    return QColor::fromRgbF(0.16f, 0.62f, 0.34f);
}
// A bright orange and red that read as "busy" and "recording" on light and
// dark themes alike.
QColor orange()
{
    return QColor(255, 149, 0);
}
// The tray icon uses this red as well when its look asks for a red tint, so a change here shows in
// both places.
QColor red()
{
    return QColor(255, 59, 48);
}
} // namespace ViewColors
