/*
 * Turns the settings file's key texts into shortcuts, asks the desktop to bind them, and passes
 * each later press to the recorder as a command. Binding is a coroutine that bindFromSettings
 * starts and does not wait for; its outcomes end as log lines and, where the user should know, as
 * one joined message. A press comes back as the id given at binding, which alone decides the
 * command. Without a GlobalShortcuts object nothing is connected or bound.
 */
#include "ui/GlobalShortcutKeys.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"
#include "recorder/Settings.h"
#include "ui/CommandAnswers.h"

#include <QPointer>

using Outcome = platform::GlobalShortcuts::Outcome;
using platform::InstanceCommand;

namespace {

// A key's start is followed this long for a refusal to log; no one waits on it.
constexpr std::chrono::milliseconds kAnswerWithinMs{30000};

// These stand before kBindings, which copies them: objects of one source file are initialised in
// the order they are written.
const QString kToggleID = "toggle";
const QString kPauseID = "pause";

const QString kDesktopHasNone = "This desktop offers programs no global shortcuts. To start and stop recordings from "
                                "any program, bind the command \"mervane --toggle\" to keys in the desktop's "
                                "keyboard settings.";

struct Binding {
    QString id;
    QString setting;
    QString fallback;
    QString description;
};

const Binding kBindings[] = {
    {kToggleID, GlobalShortcutKeys::kToggleSetting, GlobalShortcutKeys::kToggleDefault, "Start or stop a recording"},
    {kPauseID, GlobalShortcutKeys::kPauseSetting, GlobalShortcutKeys::kPauseDefault, "Pause or resume the recording"},
};

// The shortcuts the settings file asks for, with the keys as it has them.
struct Asked {
    // The three lists run in step: index i means the same action in each, so an action without
    // keys is left out of all of them.
    QList<platform::GlobalShortcuts::Shortcut> shortcuts;
    QStringList texts;
    QStringList settings;
};

Asked askedFromSettings()
{
    Asked asked;
    for (const Binding& b : kBindings) {
        // An empty value leaves the action without keys.
        const QString keys = Settings().string(b.setting, b.fallback).trimmed();
        if (keys.isEmpty())
            continue;
        // The parsed keys go to the desktop; the text is kept beside them so that messages repeat
        // the user's own spelling.
        asked.shortcuts.push_back({b.id, QKeySequence::fromString(keys, QKeySequence::PortableText), b.description});
        asked.texts << keys;
        asked.settings << b.setting;
    }
    return asked;
}

} // namespace

GlobalShortcutKeys::GlobalShortcutKeys(Recorder& recorder, std::shared_ptr<platform::GlobalShortcuts> shortcuts,
                                       QObject* parent)
    : QObject(parent), recorder_(recorder), shortcuts_(std::move(shortcuts))
{
    if (shortcuts_)
        connect(shortcuts_.get(), &platform::GlobalShortcuts::activated, this, &GlobalShortcutKeys::pressed);
}

void GlobalShortcutKeys::bindFromSettings()
{
    if (shortcuts_)
        bindAll();
}

QCoro::Task<> GlobalShortcutKeys::bindAll()
{
    // The wait below can outlast this object, so the coroutine holds a guarded pointer that turns
    // null when the object is destroyed.
    QPointer<GlobalShortcutKeys> self(this);
    const std::shared_ptr<platform::GlobalShortcuts> shortcuts = shortcuts_; // outlives this coroutine
    const Asked asked = askedFromSettings();
    if (asked.shortcuts.isEmpty())
        co_return;
    auto binding = shortcuts->bind(asked.shortcuts);
    const QList<Outcome> outcomes = co_await binding;
    // Members such as recorder_ are touched after the wait only once this check has passed.
    if (!self)
        co_return;
    QStringList notes;
    // Outcomes are matched to the asked shortcuts by position; the shorter list ends the loop.
    for (qsizetype i = 0; i < outcomes.size() && i < asked.shortcuts.size(); ++i) {
        const QString& keys = asked.texts[i];
        const QString given = shortcuts->keysGiven(asked.shortcuts[i].id);
        Log::write("global shortcut " + asked.shortcuts[i].id + " " + keys + ": " +
                   (outcomes[i] == Outcome::bound          ? QString("bound")
                    : outcomes[i] == Outcome::boundToOther ? "bound to " + given
                                                           : QString("not bound")));
        if (outcomes[i] == Outcome::desktopHasNone) {
            // Said once ever: the way round it is the user's to set up, once.
            Settings settings;
            if (!settings.boolean(kNoneNoticeSetting, false)) {
                settings.setBoolean(kNoneNoticeSetting, true);
                notes << kDesktopHasNone;
            }
            // This answer is about the desktop, not one key, so the remaining shortcuts are
            // neither logged nor noted; notes already gathered are still shown.
            break;
        }
        if (const QString note = noteFor(outcomes[i], keys, asked.settings[i], given); !note.isEmpty())
            notes << note;
    }
    // With nothing to tell, the recorder's present message stays. If the toggle keys are taken and
    // the pause keys bound, the message is one line.
    if (!notes.isEmpty())
        recorder_.setMessage(notes.join('\n'));
}

QString GlobalShortcutKeys::noteFor(Outcome outcome, const QString& keys, const QString& setting,
                                    const QString& given)
{
    switch (outcome) {
    case Outcome::boundToOther:
        return "The desktop gave Mervane " + given + " instead of " + keys + " (" + setting +
               " in the settings file): " + given + " reaches Mervane.";
    case Outcome::takenByAnother:
        return keys + " is held by another program, so it does not reach Mervane. Choose other keys for " + setting +
               " in the settings file.";
    case Outcome::invalid:
        return "\"" + keys + "\" (" + setting + " in the settings file) is no key combination Mervane can use.";
    case Outcome::refused:
        return "The desktop did not bind " + keys + " (" + setting + " in the settings file) for Mervane, so it " +
               "does not reach Mervane. Its keyboard settings may show why.";
    // Neither needs a note here: bound keys work as asked, and bindAll handles a desktop without
    // shortcuts before it calls this.
    case Outcome::bound:
    case Outcome::desktopHasNone:
        return {};
    }
    return {};
}

void GlobalShortcutKeys::pressed(const QString& id)
{
    // The pause keys go both ways: they pause a take and resume a paused one.
    const InstanceCommand pauseOrResume = recorder_.paused() ? InstanceCommand::resume : InstanceCommand::pause;
    // Any id other than the pause one counts as the toggle.
    const InstanceCommand command = id == kPauseID ? pauseOrResume : InstanceCommand::toggle;
    Log::write("global shortcut " + id + " pressed");
    // The callback holds its own copy of the id and no pointer to this object, so it does not
    // depend on this object when the answer comes.
    CommandAnswers::answer(&recorder_, command, kAnswerWithinMs, [id](const platform::InstanceAnswer& answer) {
        if (!answer.done)
            Log::write("global shortcut " + id + ": " + answer.text);
    });
}
