#pragma once

#include "recorder/SettingKeys.h"
#include "recorder/Settings.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QPointer>
#include <QWidget>

class ChoiceSegments;
class QKeySequenceEdit;
class QVBoxLayout;
class Recorder;
class SettingRow;
class ToggleSwitch;

// Every setting a user may change, one row per user-facing key of the
// settings table (SettingKeys.h), in its sections and in its order: a switch,
// a row of segments, a key field or the microphone menu, as the key's kind
// says. It keeps no value of its own: it reads the settings file and the
// recorder whenever either changes (the main window's switches and menus, the
// tray's, another program or a hand edit of the file) and writes each change
// through the recorder at once; a take reads its settings as it begins, so a
// change applies from the next take, and new shortcut keys are announced for
// binding at once. Closing it only hides it. Main thread only.
class PreferencesWindow : public QWidget {
    Q_OBJECT

public:
    explicit PreferencesWindow(Recorder* rec, QWidget* parent = nullptr);
    ~PreferencesWindow() override;

    // Reads the settings and the recorder again and shows them.
    void sync();

    // The control of `key`, for tests and screenshots; null when the key has none.
    ToggleSwitch* toggle(const SettingKey& key) const;
    ChoiceSegments* segments(const SettingKey& key) const;
    QKeySequenceEdit* keysField(const SettingKey& key) const;
    SettingRow* microphoneRow() const { return mic_; }

signals:
    // The keys of a global shortcut were changed here (and stored).
    void shortcutKeysChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        SettingKey key;
        QWidget* control;
    };

    void addSection(QVBoxLayout* body, const char* section);
    QWidget* rowFor(const SettingKey& key, QWidget* card);
    QWidget* controlFor(const SettingKey& key, QWidget* row);
    QWidget* control(const SettingKey& key) const;
    void store(const SettingKey& key, const QString& value);
    void watchFile();
    void scheduleSync();

    QPointer<Recorder> rec_;
    Settings settings_;
    QFileSystemWatcher watcher_;
    QList<Row> rows_;
    SettingRow* mic_ = nullptr;
    bool syncQueued_ = false;
};
