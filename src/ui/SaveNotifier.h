#pragma once

#include "platform/desktop/Notifications.h"
#include "recorder/SettingKeys.h"
#include "recorder/TakeState.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class Recorder;

// Tells the desktop when a take has ended: "Saved <name> (<duration>)" with
// Play and Show in Folder, or the window's message when the save failed or the
// take stopped by itself. It watches the Recorder from outside; its buttons do
// what the window's Play and folder buttons do. The setting "notifications"
// (default on) turns it off. Main thread only.
class SaveNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kSettingKey = settingKeys::notifications.name;
    static constexpr char kPlayAction[] = "play";
    static constexpr char kShowAction[] = "show";

    SaveNotifier(Recorder& recorder, std::shared_ptr<platform::Notifications> notifications,
                 QObject* parent = nullptr);

    // The notification for the end of a save, from the message the window
    // shows then; `saved` when a movie was written (pure).
    static platform::Notification forSaveEnd(const QString& message, bool saved);

private:
    void stateLeaving(TakeState state);
    void saveEnded();
    void actionInvoked(uint id, const QString& key);

    Recorder& recorder_;
    std::shared_ptr<platform::Notifications> notifications_;
    std::optional<QString> fileBeforeSave_;
    std::map<uint, QString> files_; // the movie of each notification still on screen
};
