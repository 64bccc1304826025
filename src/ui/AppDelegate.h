#pragma once

#include "platform/Services.h"
#include "ui/StatusButtonLook.h"

#include <QObject>
#include <QPair>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AreaOverlay;
class MainWindow;
class PreferencesWindow;
class GlobalShortcutKeys;
class Recorder;
class SaveNotifier;
class QAction;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;

// The application shell: the one object made before the event loop starts. At
// launch it makes the Recorder, the main menu, the main window and the tray
// icon (the status item) with its menu, and keeps them until the process ends.
// It decides what a second launch of the program and every way of quitting
// do. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Launch: the Recorder on `services`, the main menu, the main window, the
    // tray icon with its empty menu, and the icon following the recorder.
    void applicationDidFinishLaunching(platform::Services services);

    // Makes the main window the first time, then brings it forward.
    void showWindow();
    // Makes the Preferences window the first time, then brings it forward.
    void showPreferences();
    // Sets the tray icon's look from the recorder's state and elapsed time.
    void updateButton();
    // Another launch of the program: stops and saves while recording,
    // otherwise shows the window.
    void applicationShouldHandleReopen();
    // Every way of quitting ends here: at once when idle; while recording after
    // the recording is stopped and saved; while starting or saving once the
    // recorder is idle again (a save is never cut short). `reason` is logged.
    void applicationShouldTerminate(const QString& reason);
    static void showAbout();

    // The tray menu is about to open: rebuild it from the recorder as it is now.
    void menuNeedsUpdate(QMenu* menu);

    // "Area of the Screen…": a still of the screen over all of it, on which
    // the user drags the area to record; a dragged area is remembered and
    // becomes the source. Nothing while a take is busy or the overlay is up.
    QCoro::Task<> chooseArea();
    AreaOverlay* areaOverlay() const;

    Recorder* recorder() const { return rec_.get(); }
    MainWindow* window() const { return window_.get(); }
    PreferencesWindow* preferences() const { return preferences_.get(); }
    QSystemTrayIcon* statusItem() const { return item_.get(); }
    QMenu* statusMenu() const { return statusMenu_.get(); }
    const StatusButtonLook& buttonLook() const { return look_; }
    bool quitPending() const { return quitPending_; }

    // What ends the process once quitting is decided; by default the event
    // loop's exit. Tests put a recorder of the call in its place.
    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

protected:
    // The platform's own quit requests (the session manager's end of session,
    // QCoreApplication::quit) arrive as a Quit event: they go through the same
    // quit handling.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Options = QList<QPair<QString, QString>>; // (id, label)

    std::unique_ptr<QMenuBar> mainMenu();
    void placeWindow(MainWindow& window);
    void continueQuit();
    QCoro::Task<> stopThenTerminate();

    // The tray menu (StatusMenu.cpp).
    std::unique_ptr<QMenu> buildMenu();
    QAction* recordMenu(QMenu* menu, bool enabled);
    QAction* submenu(QMenu* menu, const QString& title, bool enabled, const Options& options, const QString& selected,
                     std::function<void(const QString&)> pick);
    void pickSource(const QString& id);

    // Destroyed in reverse: the window and the tray go before the recorder they show.
    std::unique_ptr<Recorder> rec_;
    std::unique_ptr<SaveNotifier> notifier_;
    std::unique_ptr<GlobalShortcutKeys> shortcutKeys_;
    std::unique_ptr<QMenu> statusMenu_;
    std::unique_ptr<QMenu> builtMenu_; // owns the items now shown in statusMenu_
    std::unique_ptr<QSystemTrayIcon> item_;
    std::unique_ptr<QMenuBar> pendingMainMenu_; // until the window takes it
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PreferencesWindow> preferences_;

    QPointer<AreaOverlay> overlay_; // deletes itself when closed
    bool choosingArea_ = false;     // from the command until the overlay closes
    StatusButtonLook look_;
    QString iconKey_; // the symbol and tint the tray icon was last drawn with
    bool quitPending_ = false;
    bool stopping_ = false; // the pending quit has asked the recorder to stop
    std::function<void()> terminate_;
};
