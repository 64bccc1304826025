/*
 * Connects the Recorder to the naming and text helpers and to the desktop, which opens and shows
 * its files. The desktop service may be absent: the actions then do nothing and the application
 * names come back empty.
 */
#include "recorder/Recorder.h"

#include "platform/desktop/Desktop.h"
#include "recorder/RecordingNames.h"
#include "recorder/TakeTexts.h"

QString Recorder::stamp(const QDateTime& when) { return RecordingNames::stamp(when); }

std::optional<QString> Recorder::newestRecording(const QString& folder) { return RecordingNames::newestMovie(folder); }

QString Recorder::format(double seconds) { return TakeTexts::elapsed(seconds); }

void Recorder::openPrivacy(const QString& anchor)
{
    if (services_.desktop)
        services_.desktop->openPrivacy(anchor);
}

void Recorder::playLast()
{
    if (!lastFile_ || !services_.desktop)
        return;
    // The desktop's default player starts playing a movie it opens, so nothing
    // needs to press Play a second later.
    services_.desktop->open(*lastFile_);
}

void Recorder::revealFolder()
{
    if (!services_.desktop)
        return;
    // With a last file the file manager is asked to show that file, which may lie outside the
    // current folder_; before one is set, the folder itself is opened.
    if (lastFile_)
        services_.desktop->reveal(*lastFile_);
    else
        services_.desktop->open(folder_);
}

QString Recorder::videoPlayerName() const
{
    return services_.desktop ? services_.desktop->defaultApplicationName("video/mp4") : QString();
}

QString Recorder::fileManagerName() const
{
    return services_.desktop ? services_.desktop->defaultApplicationName("inode/directory") : QString();
}
