#include "ui/StatusButtonLook.h"

#include "recorder/Recorder.h"

StatusButtonLook StatusButtonLook::forState(Recorder::State state, const QString& shortName, double elapsed,
                                             bool paused)
{
    if (state == Recorder::State::recording && paused)
        return {"pause.fill", false, " Paused " + shortName + " " + Recorder::format(elapsed),
                "Paused · click for options", true};
    switch (state) {
    case Recorder::State::idle:
        return {"record.circle", false, {}, "Mervane · click for options", false};
    case Recorder::State::starting:
        return {"ellipsis.circle", false, {}, "Starting…", false};
    case Recorder::State::recording:
        return {"record.circle.fill", true, " Recording " + shortName + "… " + Recorder::format(elapsed),
                "Recording · click for options", true};
    case Recorder::State::saving:
        return {"ellipsis.circle", false, {}, "Saving…", false};
    }
    return {};
}

QString StatusButtonLook::trayToolTip() const
{
    const QString shownTitle = title.trimmed();
    return shownTitle.isEmpty() ? toolTip : shownTitle + "\n" + toolTip;
}
