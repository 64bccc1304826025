#include "ui/AppDelegate.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "ui/AreaOverlay.h"
#include "ui/ClosureMenuItem.h"
#include "ui/LiteralText.h"
#include "ui/ViewLook.h"

#include <QCoreApplication>
#include <QMenu>
#include <QThread>

#include <algorithm>

// The tray icon's menu: rebuilt from the recorder each time it is about to
// open, so it shows the state of that moment; it is not updated while open.
// Every action holds the delegate weakly and reads the recorder when chosen.
// Titles carry application, window and device names and messages, so they are
// shown as written: no entry of this menu has an access key.

using State = Recorder::State;

namespace {

const QKeySequence kRecordKey(Qt::CTRL | Qt::Key_R);
const QKeySequence kPauseKey(Qt::CTRL | Qt::Key_P);
const QKeySequence kQuitKey(Qt::CTRL | Qt::Key_Q);

QAction* addInfo(QMenu* menu, const QString& title)
{
    QAction* a = menu->addAction(LiteralText::forMnemonics(title));
    a->setEnabled(false);
    return a;
}

ClosureMenuItem* addItem(QMenu* menu, const QString& title, const QKeySequence& key, std::function<void()> run)
{
    auto* item = new ClosureMenuItem(LiteralText::forMnemonics(title), key, std::move(run), menu);
    menu->addAction(item);
    return item;
}

ClosureMenuItem* addMarked(QMenu* menu, const QString& title, bool on, std::function<void()> run)
{
    ClosureMenuItem* item = addItem(menu, title, {}, std::move(run));
    item->setCheckable(true);
    item->setChecked(on);
    return item;
}

} // namespace

void AppDelegate::menuNeedsUpdate(QMenu* menu)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("menuNeedsUpdate called off the main thread");
    if (!rec_)
        return;
    Log::write("menu opened (state=" + Recorder::stateName(rec_->state()) + ")");
    // Microphones now; the application list arrives later, for the next opening.
    rec_->refresh();
    menu->clear();
    // The new menu keeps owning its items (and their submenus) until the next opening.
    std::unique_ptr<QMenu> fresh = buildMenu();
    for (QAction* item : fresh->actions()) {
        fresh->removeAction(item);
        menu->addAction(item);
    }
    builtMenu_ = std::move(fresh);
}

std::unique_ptr<QMenu> AppDelegate::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    Recorder& rec = *rec_;
    QPointer<AppDelegate> self(this);
    auto withRecorder = [self](auto fn) {
        return [self, fn] {
            if (self && self->rec_)
                fn(*self->rec_);
        };
    };

    // The command item follows the recorder's state.
    switch (rec.state()) {
    case State::idle:
        addItem(menu.get(), tr("Start Recording %1").arg(rec.selectedSourceName()), kRecordKey,
                withRecorder([](Recorder& r) { r.toggle(); }));
        break;
    case State::starting:
        addInfo(menu.get(), tr("Starting…"));
        break;
    case State::recording:
        addItem(menu.get(), tr("Stop Recording (%1)").arg(Recorder::format(rec.elapsed())), kRecordKey,
                withRecorder([](Recorder& r) { r.toggle(); }));
        if (rec.paused())
            addItem(menu.get(), tr("Resume Recording"), kPauseKey, withRecorder([](Recorder& r) { r.resume(); }));
        else
            addItem(menu.get(), tr("Pause Recording"), kPauseKey, withRecorder([](Recorder& r) { r.pause(); }));
        break;
    case State::saving:
        addInfo(menu.get(), tr("Saving…"));
        break;
    }

    // The message, one item per non-empty line.
    if (rec.message())
        for (const QString& line : rec.message()->split('\n', Qt::SkipEmptyParts))
            addInfo(menu.get(), line);

    addItem(menu.get(), tr("Show Mervane Window"), {}, [self] {
        if (self)
            self->showWindow();
    });
    menu->addSeparator();

    // The source and microphone choices are locked while a take is busy.
    recordMenu(menu.get(), !rec.isBusy());
    Options mics;
    for (const MicOption& m : rec.mics())
        mics.append({m.id, m.name});
    submenu(menu.get(), tr("Microphone"), !rec.isBusy(), mics, rec.micID(), [self](const QString& id) {
        if (self && self->rec_)
            self->rec_->setMicID(id);
    });

    // Each inverts the value it finds when chosen.
    addMarked(menu.get(), tr("Set System Input to This Microphone"), rec.syncSystemInput(),
              withRecorder([](Recorder& r) { r.setSyncSystemInput(!r.syncSystemInput()); }));
    addMarked(menu.get(), tr("Mute My Voice"), rec.muteMyVoice(),
              withRecorder([](Recorder& r) { r.setMuteMyVoice(!r.muteMyVoice()); }));
    addMarked(menu.get(), tr("Also Keep Separate Voice Tracks"), rec.keepTracks(),
              withRecorder([](Recorder& r) { r.setKeepTracks(!r.keepTracks()); }));
    menu->addSeparator();

    addItem(menu.get(), tr("Play Last Recording"), {}, withRecorder([](Recorder& r) { r.playLast(); }))
        ->setEnabled(rec.lastFile().has_value());
    addItem(menu.get(), tr("Show Recordings in %1").arg(fileManagerWords(rec.fileManagerName())), {},
            withRecorder([](Recorder& r) { r.revealFolder(); }));
    menu->addSeparator();

    addItem(menu.get(), tr("About Mervane"), {}, [] { showAbout(); });
    addItem(menu.get(), tr("Quit Mervane"), kQuitKey, [self] {
        if (!self || !self->rec_)
            return;
        if (self->rec_->state() != State::recording) {
            self->applicationShouldTerminate("Quit Mervane (menu)");
            return;
        }
        // Stop and save first; the quit handling then finds the recorder idle.
        [](QPointer<AppDelegate> self) -> QCoro::Task<> {
            QCoro::Task<> stopping = self->rec_->stop();
            co_await stopping;
            if (self)
                self->applicationShouldTerminate("Quit Mervane (menu)");
        }(self);
    });
    // After every item the menu had before the area could be chosen.
    menu->addSeparator();
    addItem(menu.get(), AreaOverlay::commandTitle(), {}, [self] {
        if (self)
            self->chooseArea();
    })->setEnabled(!rec.isBusy());
    menu->addSeparator();
    addItem(menu.get(), tr("Preferences…"), {}, [self] {
        if (self)
            self->showPreferences();
    });
    return menu;
}

QAction* AppDelegate::recordMenu(QMenu* menu, bool enabled)
{
    Recorder& rec = *rec_;
    auto* sources = new QMenu(tr("Record"), menu);
    const QString source = rec.sourceID();

    // The chosen application is not running (or has no window to capture).
    const QString app = SourceID::app(source);
    const bool listed =
        std::any_of(rec.apps().begin(), rec.apps().end(), [&](const AppSource& a) { return a.name == app; });
    if (!SourceID::isScreenPart(source) && !listed)
        addMarked(sources, tr("%1 (not open)").arg(app), true, [] {})->setEnabled(false);

    QPointer<AppDelegate> self(this);
    for (const Recorder::Choice& c : rec.sourceChoices())
        addMarked(sources, c.label, rec.isSelected(c.id), [self, id = c.id] {
            if (self)
                self->pickSource(id);
        });
    sources->addSeparator();
    for (const Recorder::Choice& c : rec.screenChoices())
        addMarked(sources, c.label, source == c.id, [self, id = c.id] {
            if (self)
                self->pickSource(id);
        });

    QAction* item = menu->addMenu(sources);
    item->setEnabled(enabled);
    return item;
}

QAction* AppDelegate::submenu(QMenu* menu, const QString& title, bool enabled, const Options& options,
                              const QString& selected, std::function<void(const QString&)> pick)
{
    auto* entries = new QMenu(title, menu);
    for (const auto& [id, label] : options)
        addMarked(entries, label, id == selected, [pick, id = id] { pick(id); });
    QAction* item = menu->addMenu(entries);
    item->setEnabled(enabled);
    return item;
}

void AppDelegate::pickSource(const QString& id)
{
    if (!rec_)
        return;
    rec_->setSourceID(id);
    updateButton();
}
