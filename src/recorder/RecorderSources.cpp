#include "recorder/Recorder.h"

// Sources: the application list, the choice labels and the content filter.
// (Filled in by the screen-capture and sources work.)

void Recorder::refresh()
{
    refreshMics();
    refreshApps();
}

QCoro::Task<> Recorder::refreshApps() { co_return; }

void Recorder::observeApplications() {}

QList<Recorder::Choice> Recorder::sourceChoices() const { return {}; }

QString Recorder::selectedSourceName() const { return sourceID(); }

bool Recorder::isSelected(const QString& id) const { return id == sourceID(); }

QString Recorder::shortened(const QString& text, int limit)
{
    Q_UNUSED(limit);
    return text;
}

bool Recorder::recordingSelf() const { return false; }
