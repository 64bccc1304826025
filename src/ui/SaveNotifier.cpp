#include "ui/SaveNotifier.h"

#include "platform/core/Log.h"
#include "platform/desktop/Desktop.h"
#include "recorder/Recorder.h"
#include "recorder/Settings.h"

#include <QFileInfo>

using State = Recorder::State;

SaveNotifier::SaveNotifier(Recorder& recorder, std::shared_ptr<platform::Notifications> notifications,
                           QObject* parent)
    : QObject(parent), recorder_(recorder), notifications_(std::move(notifications))
{
    if (!notifications_)
        return;
    // Heard as it is announced, while the state is still the one it leaves:
    // a take leaves saving only for idle, with its message and movie set.
    connect(&recorder_, &Recorder::willChange, this, [this](Recorder::Property p) {
        if (p == Recorder::Property::state)
            stateLeaving(recorder_.state());
    });
    connect(notifications_.get(), &platform::Notifications::actionInvoked, this, &SaveNotifier::actionInvoked);
    connect(notifications_.get(), &platform::Notifications::closed, this, [this](uint id) { files_.erase(id); });
}

platform::Notification SaveNotifier::forSaveEnd(const QString& message, bool saved)
{
    // The first line of the window's message heads the notification: the
    // save, or what stopped the take or the save.
    platform::Notification n;
    n.summary = message.section('\n', 0, 0);
    n.body = message.section('\n', 1);
    if (saved)
        n.actions = {{kPlayAction, tr("Play")}, {kShowAction, tr("Show in Folder")}};
    return n;
}

void SaveNotifier::stateLeaving(State state)
{
    if (state == State::recording)
        fileBeforeSave_ = recorder_.lastFile();
    else if (state == State::saving)
        saveEnded();
}

void SaveNotifier::saveEnded()
{
    if (!Settings().boolean(settingKeys::notifications) || !recorder_.message())
        return;
    // A failed save keeps the last movie of an earlier take.
    const std::optional<QString> file = recorder_.lastFile();
    const bool saved = file && file != fileBeforeSave_;
    QPointer<SaveNotifier> self(this);
    notifications_->notify(forSaveEnd(*recorder_.message(), saved), [self, saved, file](uint id) {
        if (self && saved)
            self->files_[id] = *file;
    });
}

void SaveNotifier::actionInvoked(uint id, const QString& key)
{
    const auto found = files_.find(id);
    if (found == files_.end())
        return; // another program's notification, or one without a movie
    Log::write("notification: " + key + " " + QFileInfo(found->second).fileName());
    // The window's buttons act on the newest movie; an older notification's
    // movie is opened directly.
    const bool newest = recorder_.lastFile() == found->second;
    const std::shared_ptr<platform::Desktop>& desktop = recorder_.services().desktop;
    if (key == kPlayAction) {
        if (newest)
            recorder_.playLast();
        else if (desktop)
            desktop->open(found->second);
    } else if (key == kShowAction) {
        if (newest)
            recorder_.revealFolder();
        else if (desktop)
            desktop->reveal(found->second);
    }
}
