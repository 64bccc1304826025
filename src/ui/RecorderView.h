#pragma once

#include "recorder/Recorder.h"
#include "ui/ViewLook.h"

#include <QPointer>
#include <QWidget>

class BigButton;
class MessageLabel;
class FolderButton;
class LevelMeters;
class PreviewCard;
class QMenu;
class SettingRow;
class StatusPill;
class ToggleSwitch;

// The main window's content: header, live preview (and under it the level
// meters while a take records), the App/Input/Output rows,
// the Record/Play/folder buttons and the footer. It keeps no state of its own:
// whenever the recorder announces a change it reads the recorder again and
// redraws; every control writes to the recorder. Main thread only.
class RecorderView : public QWidget {
    Q_OBJECT

public:
    explicit RecorderView(Recorder* rec, QWidget* parent = nullptr);

    // At least 380 x 600, and as wide as its rows' words need: a set minimum
    // would hide theirs from the window, which then cut them.
    QSize minimumSizeHint() const override;

    // The entries of the three menus, made from the recorder as it is now.
    static void fillAppMenu(QMenu* menu, Recorder* rec);
    static void fillInputMenu(QMenu* menu, Recorder* rec);
    static void fillOutputMenu(QMenu* menu, Recorder* rec);

    // The parts, for tests and screenshots.
    StatusPill* pill() const { return pill_; }
    PreviewCard* previewCard() const { return preview_; }
    LevelMeters* levelMeters() const { return meters_; }
    SettingRow* appRow() const { return appRow_; }
    SettingRow* inputRow() const { return inputRow_; }
    SettingRow* outputRow() const { return outputRow_; }
    BigButton* recordButton() const { return record_; }
    BigButton* pauseButton() const { return pause_; }
    BigButton* playButton() const { return play_; }
    FolderButton* folderButton() const { return folder_; }
    ToggleSwitch* muteSwitch() const { return mute_; }
    MessageLabel* messageLabel() const { return message_; }

    // Reads the recorder and redraws at once (otherwise it happens after the
    // change announcement, once the new value is stored).
    void sync();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* settingsCard();
    QWidget* buttonRow();
    QWidget* footer();
    void scheduleSync();

    QPointer<Recorder> rec_;
    bool syncQueued_ = false;

    StatusPill* pill_ = nullptr;
    PreviewCard* preview_ = nullptr;
    LevelMeters* meters_ = nullptr; // under the preview while a take records
    SettingRow* appRow_ = nullptr;
    SettingRow* inputRow_ = nullptr;
    SettingRow* outputRow_ = nullptr;
    BigButton* record_ = nullptr;
    BigButton* pause_ = nullptr; // beside Record while a take records
    BigButton* play_ = nullptr;
    FolderButton* folder_ = nullptr;
    ToggleSwitch* mute_ = nullptr;
    MessageLabel* message_ = nullptr;
};
