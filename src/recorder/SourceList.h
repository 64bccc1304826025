#pragma once

#include "capture/FilterResult.h"
#include "platform/Services.h"
#include "platform/screen/ShareableContent.h"
#include "recorder/SourceChoice.h"
#include "sources/AppSource.h"
#include "sources/ScreenSources.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class RecorderSink;
class SavedChoices;

// The sources the Recorder offers: the application list it reports through
// the sink, the menu's entries and names over a list the views show, and the
// content filter of the chosen source. Main thread; only the snapshot is
// taken on a worker thread, since it talks to the display server.
class SourceList : public QObject {
public:
    using Choice = SourceChoice;

    SourceList(platform::Services services, const SavedChoices& choices, RecorderSink& sink,
               QObject* parent = nullptr);

    // From now on, `changed` runs on the main thread whenever applications
    // launch or quit, as long as this object lives.
    void watch(std::function<void()> changed);

    // Reports the list of a fresh snapshot, even when it did not change; no
    // permission or a failed snapshot leaves the list as it is. Runs until
    // its first wait, then returns.
    QCoro::Task<> refresh();

    // The menu's entries for `listed`: an application, or each of its
    // windows when it has several.
    QList<Choice> choices(const QList<AppSource>& listed) const;
    // The screen's parts to record: "Entire Screen", each of `monitors`, and
    // the remembered area.
    QList<Choice> screenChoices(const QList<MonitorSource>& monitors) const;
    // The chosen source's name, a window by its title while `listed` has
    // it, a monitor with its size while `monitors` has it.
    QString selectedName(const QList<AppSource>& listed, const QList<MonitorSource>& monitors = {}) const;
    // Whether the entry `id` stands for the chosen source: while a whole
    // application is chosen, its largest window's entry does.
    bool isSelected(const QString& id, const QList<AppSource>& listed) const;
    bool recordingSelf() const;

    // See Recorder::makeFilter.
    FilterResult makeFilter(const platform::ShareableContent& content) const;

private:
    platform::Services services_;
    const SavedChoices& choices_;
    RecorderSink& sink_;
};
