/*
 * Maps a recorder state, its paused flag, the source name and the elapsed time to the tray's
 * symbol, tint and words, and joins title and tooltip into one text.
 */
#include "ui/StatusButtonLook.h"

#include "recorder/Recorder.h"

#include <QCoreApplication>

StatusButtonLook StatusButtonLook::forState(Recorder::State state, const QString& shortName, double elapsed,
                                             bool paused)
{
    // Paused is a flag within the recording state, so it is tested before the switch, whose
    // recording case would give the red symbol.
    if (state == Recorder::State::recording && paused)
        return {"pause.fill", false,
                " " + QCoreApplication::translate("StatusButtonLook", "Paused %1 %2").arg(shortName, Recorder::format(elapsed)),
                QCoreApplication::translate("StatusButtonLook", "Paused · click for options"), true};
    switch (state) {
    case Recorder::State::idle:
        return {"record.circle", false, {}, QCoreApplication::translate("StatusButtonLook", "Mervane · click for options"),
                false};
    case Recorder::State::starting:
        return {"ellipsis.circle", false, {}, QCoreApplication::translate("StatusButtonLook", "Starting…"), false};
    case Recorder::State::recording:
        return {"record.circle.fill", true,
                " " + QCoreApplication::translate("StatusButtonLook", "Recording %1… %2").arg(shortName, Recorder::format(elapsed)),
                QCoreApplication::translate("StatusButtonLook", "Recording · click for options"), true};
    case Recorder::State::saving:
        return {"ellipsis.circle", false, {}, QCoreApplication::translate("StatusButtonLook", "Saving…"), false};
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

QString StatusButtonLook::trayToolTip() const
{
    // Recording and paused titles start with a space, which trimming removes; an idle look has no
    // title and shows its tooltip alone.
    const QString shownTitle = title.trimmed();
    return shownTitle.isEmpty() ? toolTip : shownTitle + "\n" + toolTip;
}
