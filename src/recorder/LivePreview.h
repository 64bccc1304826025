#pragma once

#include "capture/FilterResult.h"
#include "platform/Services.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class DesktopPreview;
class PortalGate;
class RecorderSink;
class SavedChoices;

// The live preview: while the main window is shown, a small still of the
// chosen source about once a second, with the application list rebuilt from
// the same snapshot. A source the desktop shares only through its dialog is
// shown from the stream its kept token restores, never by asking. It reports
// the picture and the list through the sink. Every step runs on the main
// thread; the snapshot and the still run on the thread pool meanwhile.
class LivePreview : public QObject {
public:
    LivePreview(platform::Services services, SavedChoices& choices, PortalGate& portal, RecorderSink& sink,
                QObject* parent = nullptr);
    ~LivePreview() override;

    // On: the renewal loop runs (one at most); off: it ends at its next check
    // and the desktop stops sharing for it.
    void setActive(bool on);
    bool isActive() const { return active_; }
    bool isLooping() const { return looping_; }
    // No picture because the desktop shares the source only once it was
    // chosen in its dialog, which Record shows.
    bool awaitsDesktopChoice() const { return awaitsDesktopChoice_; }

    // One renewal now, beside the loop; the last one to finish sets the picture.
    QCoro::Task<> renew();

private:
    void startLoop();
    QCoro::Task<> showDesktopChoice(platform::ContentFilter filter, bool wasAwaiting);
    void awaitDesktopChoice(const QString& source, bool wasAwaiting);

    platform::Services services_;
    SavedChoices& choices_;
    PortalGate& portal_;
    RecorderSink& sink_;
    bool active_ = false;
    bool looping_ = false;
    bool awaitsDesktopChoice_ = false;
    std::shared_ptr<DesktopPreview> desktopPreview_; // the shared source's live stream
};
