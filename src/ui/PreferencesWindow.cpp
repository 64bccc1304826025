#include "ui/PreferencesWindow.h"

#include "recorder/Recorder.h"
#include "ui/ChoiceSegments.h"
#include "ui/Divider.h"
#include "ui/RecorderView.h"
#include "ui/SettingRow.h"
#include "ui/SettingsCard.h"
#include "ui/Style.h"
#include "ui/Symbols.h"
#include "ui/ToggleSwitch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kMarginXPixels = 20;
constexpr int kMarginYPixels = 18;
constexpr int kSectionSpacingPixels = 6;
constexpr int kBodySpacingPixels = 14;
constexpr int kRowHeightPixels = 40;
constexpr int kRowPadXPixels = 12;
constexpr int kRowGapPixels = 16;
constexpr int kFontPixels = 13;
constexpr int kTitleFontPixels = 15;
constexpr int kSmallFontPixels = 11;
constexpr int kKeysFieldWidthPixels = 150;
constexpr int kMinWidthPixels = 420;

const char* const kFootnote = QT_TRANSLATE_NOOP("Preferences",
                                                 "A recording reads these as it begins: a change applies from the next one. "
                              "New keys work at once.");

// A text of this window in the user's language; the settings keys' table
// holds the English of its sections, labels and choices.
QString shown(const char* english)
{
    return QCoreApplication::translate("Preferences", english);
}

QLabel* textLabel(const QString& text, int pixels, QFont::Weight weight, Tone tone, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Style::font(pixels, weight));
    QPalette look = l->palette();
    look.setColor(QPalette::WindowText, Style::color(tone, look));
    l->setPalette(look);
    return l;
}

// The first combination of `keys`, as the settings file spells it.
QString firstCombination(const QKeySequence& keys)
{
    return keys.isEmpty() ? QString() : QKeySequence(keys[0]).toString(QKeySequence::PortableText);
}

} // namespace

PreferencesWindow::PreferencesWindow(Recorder* rec, QWidget* parent) : QWidget(parent), rec_(rec)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(shown(QT_TRANSLATE_NOOP("Preferences", "Mervane Preferences")));
    setWindowIcon(Symbols::appIcon());
    // Kept when closed: the delegate shows the same window again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumWidth(kMinWidthPixels);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(kMarginXPixels, kMarginYPixels, kMarginXPixels, kMarginYPixels);
    body->setSpacing(kBodySpacingPixels);
    // Never smaller than its texts need.
    body->setSizeConstraint(QLayout::SetMinimumSize);
    body->addWidget(textLabel(shown(QT_TRANSLATE_NOOP("Preferences", "Preferences")), kTitleFontPixels, QFont::DemiBold, Tone::primary, this));

    QList<const char*> sections;
    for (const SettingKey& key : settingKeys::kAll)
        if (key.kind != SettingKind::hidden &&
            std::none_of(sections.begin(), sections.end(), [&](const char* s) { return qstrcmp(s, key.section) == 0; }))
            sections << key.section;
    for (const char* section : sections)
        addSection(body, section);

    auto* note = textLabel(shown(kFootnote), kSmallFontPixels, QFont::Normal, Tone::secondary, this);
    note->setWordWrap(true);
    body->addWidget(note);
    body->addStretch();

    if (rec_)
        // The announcement comes before the value is stored: read it on the next turn.
        connect(rec_, &Recorder::willChange, this, &PreferencesWindow::scheduleSync);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &PreferencesWindow::watchFile);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &PreferencesWindow::watchFile);
    watchFile();
    sync();
    resize(sizeHint());
}

PreferencesWindow::~PreferencesWindow()
{
    // The controls outlive this class's members (QWidget destroys them
    // later), and a key field that loses the focus as the window goes still
    // reports its keys: nothing of theirs reaches this window any more.
    for (const Row& row : rows_)
        row.control->disconnect(this);
}

void PreferencesWindow::addSection(QVBoxLayout* body, const char* section)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(kSectionSpacingPixels);
    box->addWidget(textLabel(shown(section), kSmallFontPixels, QFont::DemiBold, Tone::secondary, this));
    auto* card = new SettingsCard(this);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    bool first = true;
    for (const SettingKey& key : settingKeys::kAll) {
        if (key.kind == SettingKind::hidden || qstrcmp(key.section, section) != 0)
            continue;
        if (!first)
            stack->addWidget(new Divider(kRowPadXPixels, card));
        first = false;
        stack->addWidget(rowFor(key, card));
    }
    box->addWidget(card);
    body->addLayout(box);
}

QWidget* PreferencesWindow::rowFor(const SettingKey& key, QWidget* card)
{
    if (key.kind == SettingKind::microphone) {
        // The main window's own row, without its symbol: the same menu.
        QPointer<Recorder> rec = rec_;
        mic_ = new SettingRow(
            {}, shown(key.label), {}, true, [rec](QMenu* m) { RecorderView::fillInputMenu(m, rec); }, card);
        rows_.append({key, mic_});
        return mic_;
    }
    auto* row = new QWidget(card);
    row->setFixedHeight(kRowHeightPixels);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(kRowPadXPixels, 0, kRowPadXPixels, 0);
    line->setSpacing(kRowGapPixels);
    QLabel* title = textLabel(shown(key.label), kFontPixels, QFont::Normal, Tone::primary, row);
    line->addWidget(title);
    line->addStretch();
    QWidget* control = controlFor(key, row);
    line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    rows_.append({key, control});
    return row;
}

QWidget* PreferencesWindow::controlFor(const SettingKey& key, QWidget* row)
{
    switch (key.kind) {
    case SettingKind::toggle: {
        auto* on = new ToggleSwitch({}, row);
        on->setAccessibleName(shown(key.label));
        connect(on, &QAbstractButton::toggled, this,
                [this, key](bool checked) { store(key, checked ? "true" : "false"); });
        return on;
    }
    case SettingKind::choice: {
        QStringList labels;
        for (const SettingChoice& c : key.choices)
            labels << shown(c.label);
        auto* segments = new ChoiceSegments(labels, row);
        segments->setAccessibleName(shown(key.label));
        connect(segments, &ChoiceSegments::picked, this,
                [this, key](int index) { store(key, QString::fromLatin1(key.choices[size_t(index)].value)); });
        return segments;
    }
    case SettingKind::keys: {
        auto* field = new QKeySequenceEdit(row);
        field->setFont(Style::font(kFontPixels));
        field->setClearButtonEnabled(true);
        field->setFixedWidth(kKeysFieldWidthPixels);
        field->setAccessibleName(shown(key.label));
        // One combination: the first keys pressed, once the field stops
        // listening (a moment after the last press).
        connect(field, &QKeySequenceEdit::editingFinished, this, [this, key, field] {
            const QString keys = firstCombination(field->keySequence());
            {
                const QSignalBlocker quiet(field);
                field->setKeySequence(QKeySequence::fromString(keys, QKeySequence::PortableText));
            }
            store(key, keys);
        });
        // The clear button empties it: no keys at all.
        connect(field, &QKeySequenceEdit::keySequenceChanged, this, [this, key](const QKeySequence& keys) {
            if (keys.isEmpty())
                store(key, QString());
        });
        return field;
    }
    case SettingKind::microphone:
    case SettingKind::hidden:
        break;
    }
    return new QWidget(row);
}

void PreferencesWindow::store(const SettingKey& key, const QString& value)
{
    if (!rec_)
        return;
    const bool changed = settings_.string(key) != value;
    rec_->setChoice(key, value);
    if (key.kind == SettingKind::keys && changed)
        emit shortcutKeysChanged();
}

void PreferencesWindow::watchFile()
{
    // The file is written anew and renamed into place, which ends a watch of
    // the file itself: its folder is watched too, and the file again each time.
    // The folder is made if need be (the store makes it with its first
    // write anyway): a file another program puts there first is seen too.
    const QString file = settings_.fileName();
    const QString folder = QFileInfo(file).absolutePath();
    if (!watcher_.directories().contains(folder) && QDir().mkpath(folder))
        watcher_.addPath(folder);
    if (QFileInfo::exists(file) && !watcher_.files().contains(file))
        watcher_.addPath(file);
    settings_.reload();
    scheduleSync();
}

void PreferencesWindow::scheduleSync()
{
    if (syncQueued_)
        return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(this, &PreferencesWindow::sync, Qt::QueuedConnection);
}

void PreferencesWindow::sync()
{
    syncQueued_ = false;
    for (const Row& row : rows_) {
        const QSignalBlocker quiet(row.control);
        switch (row.key.kind) {
        case SettingKind::toggle:
            static_cast<ToggleSwitch*>(row.control)->setChecked(settings_.boolean(row.key));
            break;
        case SettingKind::choice: {
            const QString value = settingKeys::chosen(row.key, settings_.string(row.key));
            for (size_t i = 0; i < row.key.choices.size(); ++i)
                if (value == QLatin1String(row.key.choices[i].value))
                    static_cast<ChoiceSegments*>(row.control)->setChosen(int(i));
            break;
        }
        case SettingKind::keys: {
            auto* field = static_cast<QKeySequenceEdit*>(row.control);
            if (!field->hasFocus()) // keys being pressed in it are the user's
                field->setKeySequence(QKeySequence::fromString(settings_.string(row.key), QKeySequence::PortableText));
            break;
        }
        case SettingKind::microphone:
            if (rec_) {
                mic_->setValue(rec_->selectedMicName());
                // As in the main window: chosen while no take is busy.
                mic_->setMenuEnabled(!rec_->isBusy());
            }
            break;
        case SettingKind::hidden:
            break;
        }
    }
}

ToggleSwitch* PreferencesWindow::toggle(const SettingKey& key) const
{
    return key.kind == SettingKind::toggle ? static_cast<ToggleSwitch*>(control(key)) : nullptr;
}

ChoiceSegments* PreferencesWindow::segments(const SettingKey& key) const
{
    return key.kind == SettingKind::choice ? static_cast<ChoiceSegments*>(control(key)) : nullptr;
}

QKeySequenceEdit* PreferencesWindow::keysField(const SettingKey& key) const
{
    return key.kind == SettingKind::keys ? static_cast<QKeySequenceEdit*>(control(key)) : nullptr;
}

QWidget* PreferencesWindow::control(const SettingKey& key) const
{
    for (const Row& row : rows_)
        if (qstrcmp(row.key.name, key.name) == 0)
            return row.control;
    return nullptr;
}

void PreferencesWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    settings_.reload();
    sync();
}

void PreferencesWindow::paintEvent(QPaintEvent*)
{
    // The window background behind everything, as in the main window.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
}
