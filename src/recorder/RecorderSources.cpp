#include "recorder/Recorder.h"

#include "recorder/SourceFilter.h"
#include "sources/AppsByName.h"
#include "platform/audio/AudioDevices.h"
#include "platform/core/Background.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenService.h"
#include "sources/BuildApps.h"
#include "sources/ShortText.h"
#include "sources/SourceID.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

// Sources: the application list, the choice labels and the content filter.
// Everything here runs on the main thread; only the snapshot is taken on a
// worker thread, since it talks to the X server.

namespace {
// Titles in the source menu and in the selected source's name are cut to these
// many characters.
constexpr int kChoiceTitleLimit = 50;
constexpr int kSelectedTitleLimit = 40;
const QString kEmDashSeparator = QStringLiteral(" \u2014 ");
const QString kEntireScreen = QStringLiteral("Entire Screen");
} // namespace

QList<AppSource> Recorder::buildApps(const platform::ShareableContent& content, const QStringList& byName)
{
    return ::buildApps(content, byName);
}

void Recorder::refresh()
{
    refreshMics();
    // The application list runs until its first wait, then returns here.
    refreshApps();
}

QCoro::Task<> Recorder::refreshApps()
{
    const std::shared_ptr<platform::ScreenService> screen = services_.screen;
    if (!screen)
        co_return;
    QPointer<Recorder> self(this);
    // The permission check and the snapshot talk to the X server, so they run off
    // the main thread. No permission or a failed snapshot leaves the list as it is.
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
    // Always assigned, even when equal, so observers hear of it.
    setApps(buildApps(*content, byName));
}

void Recorder::observeApplications()
{
    if (!services_.screen)
        return;
    // Windows appearing or vanishing stand for applications launching and
    // quitting. The handler runs on the main thread and its connection dies with
    // this Recorder, so it never reaches a destroyed one.
    services_.screen->onApplicationsChanged(this, [this] { refresh(); });
}

QList<Recorder::Choice> Recorder::sourceChoices() const
{
    QList<Choice> choices;
    for (const AppSource& app : apps_) {
        if (app.windows.size() <= 1) {
            choices.append({app.name, app.name});
            continue;
        }
        for (qsizetype i = 0; i < app.windows.size(); ++i) {
            const AppSource::Win& w = app.windows[i];
            const QString title =
                w.title.isEmpty() ? "Window " + QString::number(i + 1) : shortened(w.title, kChoiceTitleLimit);
            choices.append({SourceID::make(app.name, w.id), app.name + kEmDashSeparator + title});
        }
    }
    return choices;
}

QString Recorder::selectedSourceName() const
{
    const QString id = sourceID();
    if (id == SourceID::screen)
        return kEntireScreen;
    // A window by its title, while it is still listed.
    const QString name = SourceID::app(id);
    if (const auto number = SourceID::window(id)) {
        const auto app = std::find_if(apps_.begin(), apps_.end(), [&](const AppSource& a) { return a.name == name; });
        if (app != apps_.end()) {
            const auto win = std::find_if(app->windows.begin(), app->windows.end(),
                                          [&](const AppSource::Win& w) { return w.id == *number; });
            if (win != app->windows.end() && !win->title.isEmpty())
                return name + kEmDashSeparator + shortened(win->title, kSelectedTitleLimit);
        }
    }
    return name;
}

bool Recorder::isSelected(const QString& id) const
{
    const QString current = sourceID();
    if (id == current)
        return true;
    if (SourceID::window(current))
        return false;
    const auto number = SourceID::window(id);
    if (!number)
        return false;
    if (SourceID::app(id) != current)
        return false;
    // While a whole application is chosen, its largest window's entry is.
    const auto app = std::find_if(apps_.begin(), apps_.end(), [&](const AppSource& a) { return a.name == current; });
    if (app == apps_.end() || app->windows.isEmpty())
        return false;
    return app->windows.first().id == *number;
}

QString Recorder::shortened(const QString& text, int limit)
{
    return ShortText::shortened(text, limit);
}

bool Recorder::recordingSelf() const { return isOwnSource(sourceID()); }

Recorder::FilterResult Recorder::makeFilter(const platform::ShareableContent& content) const
{
    return sourceFilter(services_, sourceID(), content);
}
