#pragma once

#include "platform/desktop/GlobalShortcuts.h"
#include "recorder/SettingKeys.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class Recorder;

// The keys that start and stop a take (Ctrl+Alt+R) and pause it (Ctrl+Alt+P)
// from any program, kept in the settings file. What keeps them from working
// (another program holds them, the desktop has none or declined them), and
// other keys the desktop gave instead, is said once in the window's message
// and the log. A press does what the same command of the
// command line does. Main thread only.
class GlobalShortcutKeys : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kToggleSetting = settingKeys::toggleShortcut.name;
    static constexpr const char* kPauseSetting = settingKeys::pauseShortcut.name;
    static constexpr const char* kToggleDefault = settingKeys::toggleShortcut.fallback;
    static constexpr const char* kPauseDefault = settingKeys::pauseShortcut.fallback;
    // Set once the user was told the desktop has no global shortcuts.
    static constexpr char kNoneNoticeSetting[] = "globalShortcutsNoticeShown";

    GlobalShortcutKeys(Recorder& recorder, std::shared_ptr<platform::GlobalShortcuts> shortcuts,
                       QObject* parent = nullptr);

    // Binds the keys of the settings file; returns at once.
    void bindFromSettings();

private:
    QCoro::Task<> bindAll();
    // What the message says for a key that could not be bound, or was bound
    // to the keys `given` instead; "" for nothing.
    static QString noteFor(platform::GlobalShortcuts::Outcome outcome, const QString& keys, const QString& setting,
                           const QString& given);
    void pressed(const QString& id);

    Recorder& recorder_;
    std::shared_ptr<platform::GlobalShortcuts> shortcuts_;
};
