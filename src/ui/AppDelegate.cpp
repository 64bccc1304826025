#include "ui/AppDelegate.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"
#include "recorder/ScreenStill.h"
#include "recorder/Settings.h"
#include "ui/AreaOverlay.h"
#include "ui/ClosureMenuItem.h"
#include "ui/GlobalShortcutKeys.h"
#include "ui/LiteralText.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesWindow.h"
#include "ui/RecorderView.h"
#include "ui/SaveNotifier.h"
#include "ui/Style.h"
#include "ui/Symbols.h"
#include "ui/TrayIcon.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>

#include <qcoro/qcorotimer.h>

#include <chrono>

using State = Recorder::State;

namespace {

constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 740;
constexpr int kAboutIconPixels = 64;
const QString kWindowOriginKey = settingKeys::windowOrigin.name;
const QKeySequence kPreferencesKey(Qt::CTRL | Qt::Key_Comma);
// How long a menu takes to leave the screen once an item was chosen.
constexpr std::chrono::milliseconds kMenuGoneDelay{150};

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent), terminate_([] { QCoreApplication::exit(0); })
{
    qApp->installEventFilter(this);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching(platform::Services services)
{
    rec_ = std::make_unique<Recorder>(services);
    notifier_ = std::make_unique<SaveNotifier>(*rec_, services.notifications);
    shortcutKeys_ = std::make_unique<GlobalShortcutKeys>(*rec_, services.shortcuts);
    shortcutKeys_->bindFromSettings();
    // The menu bar lives on the main window, which takes it when it is made.
    pendingMainMenu_ = mainMenu();
    showWindow();
    // The tray icon and its menu, filled each time it opens.
    item_ = std::make_unique<QSystemTrayIcon>();
    statusMenu_ = std::make_unique<QMenu>();
    connect(statusMenu_.get(), &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(statusMenu_.get()); });
    item_->setContextMenu(statusMenu_.get());
    // A click opens the menu, as on panels whose items open their menu on any click.
    connect(item_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            statusMenu_->popup(QCursor::pos());
    });
    // The announcement comes before the value is stored: read it on the next turn.
    connect(
        rec_.get(), &Recorder::willChange, this,
        [this](Recorder::Property p) {
            if (p == Recorder::Property::state || p == Recorder::Property::elapsed || p == Recorder::Property::paused)
                updateButton();
            // A quit that waits for the recorder looks again at each new state.
            if (p == Recorder::Property::state)
                continueQuit();
        },
        Qt::QueuedConnection);
    updateButton();
    item_->show();
    // A desktop without a tray (GNOME) leaves the main window as the way in:
    // closed, it comes back with the next launch of the program.
    Log::write("desktop: " + QGuiApplication::platformName() +
               (QSystemTrayIcon::isSystemTrayAvailable() ? ", tray icon shown"
                                                         : ", no tray: the next launch shows the window"));
}

std::unique_ptr<QMenuBar> AppDelegate::mainMenu()
{
    auto bar = std::make_unique<QMenuBar>();
    QPointer<AppDelegate> self(this);

    QMenu* app = bar->addMenu("Mervane");
    app->addAction(new ClosureMenuItem(
        tr("About Mervane"), {}, [] { showAbout(); }, app));
    app->addSeparator();
    app->addAction(new ClosureMenuItem(
        tr("Hide Mervane"), QKeySequence(Qt::CTRL | Qt::Key_H),
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isWindow() && w->isVisible() && !qobject_cast<QMenu*>(w))
                    w->hide();
        },
        app));
    app->addAction(new ClosureMenuItem(
        tr("Quit Mervane"), QKeySequence(Qt::CTRL | Qt::Key_Q),
        [self] {
            if (self)
                self->applicationShouldTerminate("Quit Mervane");
        },
        app));
    // After every item the menu had before the area could be chosen.
    app->addSeparator();
    auto* area = new ClosureMenuItem(
        AreaOverlay::commandTitle(), {},
        [self] {
            if (self)
                self->chooseArea();
        },
        app);
    app->addAction(area);
    // Like the source menus, locked while a take is busy.
    connect(app, &QMenu::aboutToShow, area, [self, area] {
        area->setEnabled(self && self->rec_ && !self->rec_->isBusy());
    });
    app->addSeparator();
    app->addAction(new ClosureMenuItem(
        tr("Preferences…"), kPreferencesKey,
        [self] {
            if (self)
                self->showPreferences();
        },
        app));

    QMenu* window = bar->addMenu(tr("Window"));
    window->addAction(new ClosureMenuItem(
        "Mervane", QKeySequence(Qt::CTRL | Qt::Key_0),
        [self] {
            if (self)
                self->showWindow();
        },
        window));
    window->addAction(new ClosureMenuItem(
        tr("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M),
        [] {
            if (QWidget* w = QApplication::activeWindow())
                w->showMinimized();
        },
        window));
    window->addAction(new ClosureMenuItem(
        tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W),
        [] {
            if (QWidget* w = QApplication::activeWindow())
                w->close();
        },
        window));
    return bar;
}

AreaOverlay* AppDelegate::areaOverlay() const { return overlay_.data(); }

QCoro::Task<> AppDelegate::chooseArea()
{
    if (!rec_ || rec_->isBusy() || choosingArea_)
        co_return;
    choosingArea_ = true;
    QPointer<AppDelegate> self(this);
    // The still first, so that the overlay shows the screen as it was when
    // the command was chosen; a moment later, so that the menu that chose it
    // is off the screen by then.
    co_await QCoro::sleepFor(kMenuGoneDelay);
    if (!self || !rec_) {
        if (self)
            choosingArea_ = false;
        co_return;
    }
    auto taking = takeScreenStill(rec_->services());
    const std::optional<ScreenStill> still = co_await taking;
    if (!self)
        co_return;
    if (!still || !rec_ || rec_->isBusy()) {
        choosingArea_ = false;
        co_return;
    }
    auto* overlay = new AreaOverlay(still->picture, still->screen);
    overlay_ = overlay;
    overlay->onDone = [self](std::optional<QRect> area) {
        if (!self)
            return;
        self->choosingArea_ = false;
        if (!area || !self->rec_ || self->rec_->isBusy()) {
            Log::write("area: cancelled");
            return;
        }
        Log::write(QString("area: %1 x %2 pixels at %3, %4")
                       .arg(area->width())
                       .arg(area->height())
                       .arg(area->x())
                       .arg(area->y()));
        self->rec_->chooseArea(*area);
        self->updateButton();
    };
    // The widget's own coordinates are the desktop's logical pixels.
    const QScreen* primary = QGuiApplication::primaryScreen();
    overlay->setGeometry(primary ? primary->virtualGeometry() : QRect(QPoint(0, 0), still->screen.size()));
    overlay->show();
    overlay->raise();
    overlay->activateWindow();
    overlay->grabKeyboard();
}

void AppDelegate::showWindow()
{
    if (!window_) {
        auto window = std::make_unique<MainWindow>();
        window->setWindowTitle("Mervane");
        window->setWindowIcon(Symbols::appIcon());
        if (pendingMainMenu_)
            window->setMenuBar(pendingMainMenu_.release());
        // The view's own minimum (380 x 600) is the window's.
        window->setCentralWidget(new RecorderView(rec_.get()));
        window->resize(kWindowWidth, kWindowHeight);
        placeWindow(*window);
        // Every move is remembered.
        connect(window.get(), &MainWindow::moved, this,
                [](QPoint origin) { Settings().setString(kWindowOriginKey, WindowPlacement::pointString(origin)); });
        window_ = std::move(window);
    }
    // Minimized or behind other windows, it comes to the front.
    if (window_->isMinimized())
        window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void AppDelegate::showPreferences()
{
    if (!preferences_) {
        preferences_ = std::make_unique<PreferencesWindow>(rec_.get());
        // New keys are bound at once, in place of the old ones.
        connect(preferences_.get(), &PreferencesWindow::shortcutKeysChanged, this, [this] {
            if (shortcutKeys_)
                shortcutKeys_->bindFromSettings();
        });
    }
    if (preferences_->isMinimized())
        preferences_->showNormal();
    preferences_->show();
    preferences_->raise();
    preferences_->activateWindow();
}

void AppDelegate::placeWindow(MainWindow& window)
{
    const QString stored = Settings().string(kWindowOriginKey, QString());
    if (!stored.isNull()) {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        if (const auto origin = WindowPlacement::place(stored, window.size(), areas)) {
            window.move(*origin);
            return;
        }
    }
    // Nothing stored, or no screen shows the stored place: the middle of the main screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

void AppDelegate::updateButton()
{
    if (!item_ || !rec_)
        return;
    look_ = StatusButtonLook::forState(rec_->state(), rec_->recordingShortName(), rec_->elapsed(), rec_->paused());
    // The picture changes only with the state; redraw it only then.
    const QString key = look_.symbol + (look_.tintRed ? "/red" : "/text");
    if (key != iconKey_) {
        item_->setIcon(trayIcon(look_, QApplication::palette().color(QPalette::WindowText)));
        iconKey_ = key;
    }
    item_->setToolTip(LiteralText::forToolTip(look_.trayToolTip())); // names the application
}

void AppDelegate::applicationShouldHandleReopen()
{
    if (!rec_)
        return;
    Log::write("dock click (state=" + Recorder::stateName(rec_->state()) + ")");
    if (rec_->state() == State::recording)
        rec_->toggle();
    else
        showWindow();
}

void AppDelegate::applicationShouldTerminate(const QString& reason)
{
    const State state = rec_ ? rec_->state() : State::idle;
    Log::write("quit requested (" + reason + ", state=" + Recorder::stateName(state) + ")");
    if (quitPending_)
        return; // the first request is being carried out
    if (state == State::idle) {
        terminate_();
        return;
    }
    quitPending_ = true;
    continueQuit();
}

void AppDelegate::continueQuit()
{
    // Called once a quit is pending, and again after every change of the
    // recorder's state until the program ends.
    if (!quitPending_ || stopping_ || !rec_)
        return;
    switch (rec_->state()) {
    case State::idle:
        terminate_();
        return;
    case State::recording:
        stopping_ = true;
        stopThenTerminate();
        return;
    case State::starting:
    case State::saving:
        return; // wait: a save is never cut short, a start is seen through
    }
}

QCoro::Task<> AppDelegate::stopThenTerminate()
{
    QPointer<AppDelegate> self(this);
    // The process ends once the stop sequence has returned, saved or not.
    // (Named: GCC 12 destroys temporaries of a co_await expression twice.)
    QCoro::Task<> stopping = rec_->stop();
    co_await stopping;
    if (self)
        self->terminate_();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit) {
        applicationShouldTerminate("quit event");
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::showAbout()
{
    static QPointer<QMessageBox> panel;
    if (!panel) {
        panel = new QMessageBox(QMessageBox::NoIcon, tr("About Mervane"), {}, QMessageBox::Ok);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowIcon(Symbols::appIcon());
        panel->setIconPixmap(Symbols::appIcon().pixmap(kAboutIconPixels, kAboutIconPixels));
        panel->setTextFormat(Qt::RichText);
        panel->setText(QString("<p align=center><b>Mervane</b><br>%1</p>"
                               "<p align=center><small>%2"
                               "<br><a href=\"https://mervane.org\">mervane.org</a></small></p>")
                           .arg(tr("Version %1").arg(QApplication::applicationVersion()).toHtmlEscaped(),
                                tr("Records one app window with its sound and your voice.").toHtmlEscaped()));
        panel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}
