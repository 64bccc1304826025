/*
 * Turns desktop snapshots into application and monitor lists, and answers questions about the
 * saved choice against lists the caller passes in. A refresh hands its result to the sink and
 * keeps no copy here, so entries, names and selection tests rest on their arguments and the saved
 * choices. Menu entries carry the same id forms that the selection test and the filter later take
 * apart.
 */
#include "recorder/SourceList.h"

#include "recorder/RecorderSink.h"
#include "recorder/SavedChoices.h"
#include "recorder/SourceFilter.h"
#include "platform/screen/ScreenService.h"
#include "sources/AppsByName.h"
#include "sources/BuildApps.h"
#include "sources/ShortText.h"
#include "sources/SourceID.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace {

// Titles in the source menu and in the selected source's name are cut to these
// many characters.
constexpr int kChoiceTitleLimit = 50;
constexpr int kSelectedTitleLimit = 40;
const QString kEmDashSeparator = QStringLiteral(" \u2014 ");

// Asked each time: the catalogue is chosen after the first lists are made.
QString entireScreen()
{
    return QCoreApplication::translate("SourceList", "Entire Screen");
}

// The pointer leads into `listed`, so it holds only while that list lives unchanged; null when no
// name matches exactly.
const AppSource* findApp(const QList<AppSource>& listed, const QString& name)
{
    const auto app = std::find_if(listed.begin(), listed.end(), [&](const AppSource& a) { return a.name == name; });
    return app == listed.end() ? nullptr : &*app;
}

// `index` counts from 0 while the label counts from 1: an untitled window at index 2 reads "Window
// 3".
QString windowLabel(const AppSource::Win& window, qsizetype index)
{
    return window.title.isEmpty() ? "Window " + QString::number(index + 1)
                                  : ShortText::shortened(window.title, kChoiceTitleLimit);
}

} // namespace

// `choices` and `sink` are kept as references, so both must outlive this object.
SourceList::SourceList(platform::Services services, const SavedChoices& choices, RecorderSink& sink,
                       QObject* parent)
    : QObject(parent), services_(std::move(services)), choices_(choices), sink_(sink)
{
}

void SourceList::watch(std::function<void()> changed)
{
    if (!services_.screen)
        return;
    // Windows appearing or vanishing stand for applications launching and
    // quitting. The connection dies with this object, so the handler never
    // reaches its owner once it is gone.
    services_.screen->onApplicationsChanged(this, std::move(changed));
}

QCoro::Task<> SourceList::refresh()
{
    const std::shared_ptr<platform::ScreenService> screen = services_.screen;
    if (!screen)
        co_return;
    // Each wait below may outlast this object, so `self` is tested after each one before a member
    // is touched.
    QPointer<SourceList> self(this);
    // The permission check and the snapshot talk to the X server, so they run off
    // the main thread.
    auto takeSnapshot = [screen]() -> std::optional<platform::ShareableContent> {
        if (!screen->preflightAccess())
            return std::nullopt;
        try {
            return screen->shareableContent(true, false);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    // Named, not a temporary inside the co_await: GCC 12 destroys temporaries
    // of a co_await expression twice.
    QFuture<std::optional<platform::ShareableContent>> snapshot = QtConcurrent::run(std::move(takeSnapshot));
    const std::optional<platform::ShareableContent> content = co_await snapshot;
    if (!self || !content)
        co_return;
    QCoro::Task<QStringList> naming = appsByName(services_);
    const QStringList byName = co_await naming;
    if (!self)
        co_return;
    // Always reported, even when equal, so observers hear of it.
    sink_.setApps(buildApps(*content, byName));
    // Where the desktop does the picking, the sink gets an empty list instead of the snapshot's
    // monitors.
    sink_.updateMonitors(screen->desktopPicksMonitors() ? QList<MonitorSource>{} : ScreenSources::monitors(*content));
}

QList<SourceList::Choice> SourceList::choices(const QList<AppSource>& listed) const
{
    QList<Choice> result;
    for (const AppSource& app : listed) {
        // An application with one window or none gets a single entry whose id is its bare name;
        // with two windows it gets two entries, each id carrying a window number, and none for the
        // whole application.
        if (app.windows.size() <= 1) {
            result.append({app.name, app.name});
            continue;
        }
        for (qsizetype i = 0; i < app.windows.size(); ++i) {
            const AppSource::Win& w = app.windows[i];
            result.append({SourceID::make(app.name, w.id), app.name + kEmDashSeparator + windowLabel(w, i)});
        }
    }
    return result;
}

QList<SourceList::Choice> SourceList::screenChoices(const QList<MonitorSource>& monitors) const
{
    QList<Choice> result{{SourceID::screen, entireScreen()}};
    for (const MonitorSource& m : monitors)
        result.append({SourceID::monitor(m.name), ScreenSources::monitorLabel(m)});
    if (const std::optional<QRect> area = choices_.area())
        result.append({SourceID::area, ScreenSources::areaLabel(area->size())});
    return result;
}

// Each lookup falls back instead of failing: a monitor missing from `monitors` shows its bare
// name, and a window that is gone or untitled shows its application's name.
QString SourceList::selectedName(const QList<AppSource>& listed, const QList<MonitorSource>& monitors) const
{
    const QString id = choices_.sourceID();
    if (id == SourceID::screen)
        return entireScreen();
    if (id == SourceID::area) {
        const std::optional<QRect> area = choices_.area();
        return area ? ScreenSources::areaLabel(area->size()) : ScreenSources::shortName(id);
    }
    if (const auto monitor = SourceID::monitorName(id)) {
        for (const MonitorSource& m : monitors)
            if (m.name == *monitor)
                return ScreenSources::monitorLabel(m);
        return *monitor;
    }
    const QString name = SourceID::app(id);
    const auto number = SourceID::window(id);
    const AppSource* app = number ? findApp(listed, name) : nullptr;
    if (!app)
        return name;
    const auto win = std::find_if(app->windows.begin(), app->windows.end(),
                                  [&](const AppSource::Win& w) { return w.id == *number; });
    if (win == app->windows.end() || win->title.isEmpty())
        return name;
    return name + kEmDashSeparator + ShortText::shortened(win->title, kSelectedTitleLimit);
}

// An id equal to the saved one matches at once. Otherwise only a window id can match, and only
// while its application is saved whole: with "Files" saved and windows 7 and 9 listed in that
// order, the entry for 7 is selected and the one for 9 is not.
bool SourceList::isSelected(const QString& id, const QList<AppSource>& listed) const
{
    const QString current = choices_.sourceID();
    if (id == current)
        return true;
    const auto number = SourceID::window(id);
    if (SourceID::window(current) || !number || SourceID::app(id) != current)
        return false;
    // The saved id may name an application no longer listed, or one without windows; neither has a
    // window entry to match.
    const AppSource* app = findApp(listed, current);
    return app && !app->windows.isEmpty() && app->windows.first().id == *number;
}

bool SourceList::recordingSelf() const { return isOwnSource(choices_.sourceID()); }

FilterResult SourceList::makeFilter(const platform::ShareableContent& content) const
{
    // Reads the choice at the time of the call and lets the exceptions of `sourceFilter` through.
    return sourceFilter(services_, choices_.sourceID(), choices_.area(), content);
}
