/*
 * Builds the main window's controls once and afterwards only updates them from the recorder. Input
 * goes one way, from a control or menu entry to a recorder call; the result comes back through
 * willChange, which queues a single sync() that reads the recorder and sets every part. The
 * closures hold a QPointer to the recorder instead of a plain pointer, so they do nothing once it
 * is destroyed. Showing and hiding the view switches the recorder's preview on and off.
 */
#include "ui/RecorderView.h"

#include "sources/SourceID.h"
#include "ui/BigButton.h"
#include "ui/ButtonRow.h"
#include "ui/Divider.h"
#include "ui/MessageLabel.h"
#include "ui/FolderButton.h"
#include "ui/LevelMeters.h"
#include "ui/LiteralText.h"
#include "ui/PreviewCard.h"
#include "ui/SettingRow.h"
#include "ui/SettingsCard.h"
#include "ui/StatusPill.h"
#include "ui/Style.h"
#include "ui/Symbols.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kSpacing = 16;
constexpr int kMarginX = 20;
constexpr int kMarginTop = 34;
constexpr int kMarginBottom = 18;
constexpr int kMinWidth = 380;
constexpr int kMinHeight = 600;
constexpr int kHeaderSpacing = 10;
constexpr int kAppIconPixels = 30;
constexpr int kNameFontPixels = 15;
constexpr int kSubtitleFontPixels = 11;
constexpr int kRowDividerIndent = 40;
constexpr int kButtonSpacing = 10;
constexpr int kFooterFontPixels = 11;

// The macro only marks the text for translation; tr() looks it up when the footer is built. Its
// context must stay equal to the class name, or that lookup finds nothing.
const char* const kMuteToolTip = QT_TRANSLATE_NOOP(
    "RecorderView", "Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.");

// One menu entry that shows a check mark when `on` and runs `pick` when chosen.
// Titles are names of applications, windows and devices: shown as they are.
void addChoice(QMenu* menu, const QString& title, bool on, std::function<void()> pick)
{
    // Qt reads "&" in an action's text as a mnemonic marker, so a title containing one must be
    // converted first.
    QAction* a = menu->addAction(LiteralText::forMnemonics(title));
    a->setCheckable(true);
    a->setChecked(on);
    // triggered comes from choosing the entry, not from setChecked() above, so building a menu
    // changes nothing. Choosing the entry that is already checked still runs `pick`. With the menu
    // as context, the connection ends with it.
    QObject::connect(a, &QAction::triggered, menu, [pick = std::move(pick)] { pick(); });
}

QLabel* textLabel(const QString& text, int pixels, QFont::Weight weight, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Style::font(pixels, weight));
    return l;
}

} // namespace

RecorderView::RecorderView(Recorder* rec, QWidget* parent) : QWidget(parent), rec_(rec)
{
    auto* body = new QVBoxLayout(this);
    body->setSpacing(kSpacing);
    body->setContentsMargins(kMarginX, kMarginTop, kMarginX, kMarginBottom);
    body->addWidget(header());
    preview_ = new PreviewCard(this);
    body->addWidget(preview_, 1); // the part that grows with the window
    // The meters fetch levels through this function rather than being handed them by sync(); no
    // value means the recorder is gone.
    meters_ = new LevelMeters(
        [weak = rec_]() -> std::optional<SoundLevels> {
            if (!weak)
                return std::nullopt;
            return weak->takeLevels();
        },
        this);
    body->addWidget(meters_);
    body->addWidget(settingsCard());
    body->addWidget(buttonRow());
    body->addWidget(footer());

    // The announcement comes before the value is stored: read it on the next turn.
    connect(rec_, &Recorder::willChange, this, &RecorderView::scheduleSync);
    // The first fill must come last: sync() uses every control created above without checking for
    // null.
    sync();
}

QSize RecorderView::minimumSizeHint() const
{
    // Takes the larger value in each direction: rows that need 420 x 500 give 420 x 600.
    return QWidget::minimumSizeHint().expandedTo(QSize(kMinWidth, kMinHeight));
}

QWidget* RecorderView::header()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSpacing);

    auto* icon = new QLabel(box);
    icon->setFixedSize(kAppIconPixels, kAppIconPixels);
    icon->setPixmap(Symbols::appIcon().pixmap(QSize(kAppIconPixels, kAppIconPixels)));
    row->addWidget(icon);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(textLabel("Mervane", kNameFontPixels, QFont::DemiBold, box));
    auto* subtitle = textLabel(tr("App window · app sound · your voice"), kSubtitleFontPixels, QFont::Normal, box);
    QPalette faint = subtitle->palette();
    faint.setColor(QPalette::WindowText, Style::color(Tone::secondary, faint));
    subtitle->setPalette(faint);
    // Beside a long state ("Pausiert 10:00:00") its words take a second line
    // rather than widen the window.
    subtitle->setWordWrap(true);
    names->addWidget(subtitle);
    // The names take what room the state leaves, so the subtitle breaks
    // only when that room is too narrow for it.
    row->addLayout(names, 1);
    pill_ = new StatusPill(box);
    row->addWidget(pill_);
    return box;
}

QWidget* RecorderView::settingsCard()
{
    auto* card = new SettingsCard(this);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Copied to a local so that the closures capture the weak pointer and not the view. It
    // converts to null once the recorder is destroyed, and the fill functions then add no entries.
    QPointer<Recorder> rec = rec_;
    appRow_ = new SettingRow(
        "macwindow", tr("App"), {}, true, [rec](QMenu* m) { fillAppMenu(m, rec); }, card);
    stack->addWidget(appRow_);
    stack->addWidget(new Divider(kRowDividerIndent, card));
    inputRow_ = new SettingRow(
        "mic", tr("Input"), {}, true, [rec](QMenu* m) { fillInputMenu(m, rec); }, card);
    stack->addWidget(inputRow_);
    stack->addWidget(new Divider(kRowDividerIndent, card));
    outputRow_ = new SettingRow(
        "headphones", tr("Output"), {}, true, [rec](QMenu* m) { fillOutputMenu(m, rec); }, card);
    stack->addWidget(outputRow_);
    return card;
}

QWidget* RecorderView::buttonRow()
{
    // Too narrow for every button's words, the row takes a second line
    // rather than widen the window.
    auto* box = new ButtonRow(kButtonSpacing, this);
    auto* row = box;
    QPointer<Recorder> rec = rec_;
    record_ = new BigButton(
        tr("Record"), "record.circle", ViewColors::recordIdle(), true,
        [rec] {
            if (rec)
                rec->toggle();
        },
        box);
    // Ctrl+R while the window is active; a disabled button ignores it.
    record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    row->add(record_);
    pause_ = new BigButton(
        tr("Pause"), "pause.fill", ViewColors::pause(), true,
        [rec] {
            // One button works both ways: pause() is tried first, and only when it returns false
            // is resume() called.
            if (rec && !rec->pause())
                rec->resume();
        },
        box);
    // Ctrl+P while the window is active; shown only while a take records.
    pause_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    pause_->setVisible(false);
    row->add(pause_);
    play_ = new BigButton(
        tr("Play"), "play.fill", ViewColors::play(), false,
        [rec] {
            if (rec)
                rec->playLast();
        },
        box);
    row->add(play_);
    folder_ = new FolderButton(
        [rec] {
            if (rec)
                rec->revealFolder();
        },
        box);
    row->add(folder_);
    return box;
}

QWidget* RecorderView::footer()
{
    auto* box = new QWidget(this);
    box->setFont(Style::font(kFooterFontPixels));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    mute_ = new ToggleSwitch(tr("Mute My Voice"), box);
    mute_->setToolTip(tr(kMuteToolTip));
    QPointer<Recorder> rec = rec_;
    // toggled also fires when code changes the switch, which is why sync() has to block it.
    connect(mute_, &QAbstractButton::toggled, this, [rec](bool on) {
        if (rec)
            rec->setMuteMyVoice(on);
    });
    row->addWidget(mute_);
    row->addStretch();
    message_ = new MessageLabel(box);
    row->addWidget(message_);
    return box;
}

void RecorderView::scheduleSync()
{
    // Several announcements in one turn of the event loop lead to one redraw: the first queues it,
    // the others find the flag set.
    if (syncQueued_)
        return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(this, &RecorderView::sync, Qt::QueuedConnection);
}

void RecorderView::sync()
{
    // Cleared before anything is read, so a change announced during this run queues another one
    // instead of being lost.
    syncQueued_ = false;
    if (!rec_)
        return;
    // The looks of all parts come from one reading of the state, so the buttons, pill and preview
    // agree with each other.
    const ViewLook look = viewLook(ViewState::read(*rec_));
    pill_->setLook(look.pill);
    preview_->setImage(rec_->preview());
    preview_->setLook(look);
    meters_->setLook(look.meters);

    appRow_->setValue(rec_->selectedSourceName());
    appRow_->setMenuEnabled(look.sourceMenuEnabled);
    inputRow_->setValue(rec_->selectedMicName());
    inputRow_->setMenuEnabled(look.micMenuEnabled);
    // Unlike the two rows above, this one's menu is not enabled or disabled here.
    outputRow_->setValue(rec_->currentOutputName());

    record_->setLook(look.record.title, look.record.symbol, look.record.color, look.record.enabled);
    // Qt shows a tool tip that looks like HTML as rich text, so a window title with tags in it
    // would lose them.
    record_->setToolTip(LiteralText::forToolTip(look.record.toolTip)); // names the source
    pause_->setVisible(look.pause.has_value());
    // Without a pause look the button is hidden and keeps its last title and colour until the next
    // look arrives.
    if (look.pause) {
        pause_->setLook(look.pause->title, look.pause->symbol, look.pause->color, look.pause->enabled);
        pause_->setToolTip(look.pause->toolTip);
    }
    play_->setLook(look.play.title, look.play.symbol, look.play.color, look.play.enabled);
    play_->setToolTip(look.play.toolTip);
    folder_->setToolTip(look.folderToolTip);

    {
        // Without the blocker, setChecked() would emit toggled and write the value just read back
        // to the recorder. The braces end the blocking right after this one call.
        const QSignalBlocker quiet(mute_);
        mute_->setChecked(rec_->muteMyVoice());
    }
    message_->setVisible(look.footerMessage.has_value());
    // A hidden message is emptied as well, so no old text stays behind in the label.
    message_->setFullText(look.footerMessage.value_or(QString()));
}

void RecorderView::fillAppMenu(QMenu* menu, Recorder* rec)
{
    if (!rec)
        return;
    QPointer<Recorder> weak = rec;
    // The ID is copied into each closure because the closure runs long after the loop variable is
    // gone. Sources get their check mark from isSelected(), the screens below from comparing IDs.
    for (const Recorder::Choice& c : rec->sourceChoices())
        addChoice(menu, c.label, rec->isSelected(c.id), [weak, id = c.id] {
            if (weak)
                weak->setSourceID(id);
        });
    menu->addSeparator();
    for (const Recorder::Choice& c : rec->screenChoices())
        addChoice(menu, c.label, rec->sourceID() == c.id, [weak, id = c.id] {
            if (weak)
                weak->setSourceID(id);
        });
    menu->addSeparator();
    QAction* refresh = menu->addAction(tr("Refresh List"));
    connect(refresh, &QAction::triggered, menu, [weak] {
        if (weak)
            weak->refresh();
    });
}

void RecorderView::fillInputMenu(QMenu* menu, Recorder* rec)
{
    if (!rec)
        return;
    QPointer<Recorder> weak = rec;
    const QString selected = rec->micID();
    for (const MicOption& m : rec->mics())
        addChoice(menu, m.name, m.id == selected, [weak, id = m.id] {
            if (weak)
                weak->setMicID(id);
        });
}

void RecorderView::fillOutputMenu(QMenu* menu, Recorder* rec)
{
    if (!rec)
        return;
    QPointer<Recorder> weak = rec;
    // Read once before the loop, so all entries are compared with the same device; if none
    // matches, no entry is checked.
    const QString current = rec->currentOutputUID();
    for (const Devices::Output& o : rec->outputs())
        addChoice(menu, o.name, o.uid == current, [weak, uid = o.uid] {
            if (weak)
                weak->setOutput(uid);
        });
}

void RecorderView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!rec_)
        return;
    // Runs at every showing, not just the first, so the recorder is refreshed each time the view
    // comes back; hideEvent() undoes the activation.
    rec_->refresh();
    rec_->setPreviewActive(true);
}

void RecorderView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (rec_)
        rec_->setPreviewActive(false);
}

void RecorderView::paintEvent(QPaintEvent*)
{
    // The window background behind everything.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
}
