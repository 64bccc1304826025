/*
 * Turns calls from the views into work by the parts the Recorder owns, and keeps the state those
 * parts report. A setting's setter emits willChange, stores the value in the saved choices, and
 * only then lets a part act on it. The lists of applications, monitors, microphones and outputs
 * are held here and passed to the parts when a question needs them, so answers reflect the last
 * refresh. Starting, stopping, pausing and sound levels go straight to the take.
 */
#include "recorder/Recorder.h"

#include "audio/Speaker.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/desktop/Paths.h"
#include "recorder/DeviceSync.h"
#include "recorder/LivePreview.h"
#include "recorder/PortalGate.h"
#include "recorder/SavedChoices.h"
#include "recorder/SourceList.h"
#include "recorder/Take.h"
#include "recorder/TakeTexts.h"
#include "sources/BuildApps.h"
#include "sources/ShortText.h"
#include "sources/SourceID.h"

#include <QDir>
#include <QPointer>

// The parts receive *this as their sink while construction is still under way; the fields the sink
// writes are declared ahead of the parts, so they are already initialised. The lambda looks the
// source name up each time it is called, so a source chosen later is the one reported.
Recorder::Recorder(platform::Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), choices_(std::make_unique<SavedChoices>()),
      speaker_(std::make_unique<Speaker>(services_.speech)), folder_(platform::Paths::recordingsFolder()),
      portalGate_(std::make_unique<PortalGate>()), devices_(std::make_unique<DeviceSync>(services_, *choices_, *this)),
      sources_(std::make_unique<SourceList>(services_, *choices_, *this)),
      livePreview_(std::make_unique<LivePreview>(services_, *choices_, *portalGate_, *this)),
      take_(std::make_unique<Take>(Take::Setup{services_, *choices_, *portalGate_, *speaker_, folder_, *this,
                                               [this] { return selectedSourceName(); }}))
{
    // A failure to create the recordings folder shows later, when the save
    // cannot write there.
    QDir().mkpath(folder_);

    // The newest finished recording.
    lastFile_ = newestRecording(folder_);

    Log::write(QString("launch ") + MERVANE_APP_ID + " " + platform::version());

    // Takes an earlier run left unsaved are saved now, in the background.
    take_->recoverInterrupted(lastFile_);

    // Device and application lists.
    refresh();

    // Applications launching and quitting; devices plugged in and out, and
    // the system's input kept on the chosen microphone from now on.
    sources_->watch([this] { refresh(); });
    // Watching begins after the first refresh has run, so change reports come on top of lists that
    // were already requested.
    devices_->watch();
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
Recorder::~Recorder() = default;

QString Recorder::stateName(State s) { return TakeTexts::stateName(s); }

QString Recorder::sourceID() const { return choices_->sourceID(); }

// A direct connection to willChange would still read the old id here, as storing follows the
// signal. With the preview off, only the choice changes.
void Recorder::setSourceID(const QString& id)
{
    emit willChange(Property::sourceID);
    choices_->setSourceID(id);
    // Independent of the preview's loop; the last renewal to finish sets the picture.
    if (livePreview_->isActive())
        livePreview_->renew();
}

QString Recorder::micID() const { return choices_->micID(); }

void Recorder::setMicID(const QString& id)
{
    emit willChange(Property::micID);
    choices_->setMicID(id);
    // syncInput takes no id, so the new choice has to be stored before this call.
    devices_->syncInput();
}

bool Recorder::keepTracks() const { return choices_->keepTracks(); }

void Recorder::setKeepTracks(bool on)
{
    emit willChange(Property::keepTracks);
    choices_->setKeepTracks(on);
}

bool Recorder::muteMyVoice() const { return choices_->muteMyVoice(); }

// Besides storing the choice, this applies it at once through muteMyVoiceChanged, so a take under
// way need not be restarted.
void Recorder::setMuteMyVoice(bool on)
{
    emit willChange(Property::muteMyVoice);
    choices_->setMuteMyVoice(on);
    muteMyVoiceChanged(on);
}

bool Recorder::syncSystemInput() const { return choices_->syncSystemInput(); }

void Recorder::setSyncSystemInput(bool on)
{
    emit willChange(Property::syncSystemInput);
    choices_->setSyncSystemInput(on);
    devices_->syncInput();
}

// Keys are matched by name, and a matching one gets its setter's side effects too, such as syncing
// the input or renewing the preview.
void Recorder::setChoice(const SettingKey& key, const QString& value)
{
    const QString name = QString::fromLatin1(key.name);
    // Only the exact text "true" switches a setting on: "True", "1" or an empty value store false.
    const bool on = value == QLatin1String("true");
    if (name == QLatin1String(settingKeys::mic.name))
        setMicID(value);
    else if (name == QLatin1String(settingKeys::keepTracks.name))
        setKeepTracks(on);
    else if (name == QLatin1String(settingKeys::muteMyVoice.name))
        setMuteMyVoice(on);
    else if (name == QLatin1String(settingKeys::syncSystemInput.name))
        setSyncSystemInput(on);
    else if (name == QLatin1String(settingKeys::source.name))
        setSourceID(value);
    else {
        emit willChange(Property::otherChoice);
        choices_->setOther(key, value);
    }
}

// An equal list emits nothing, so a refresh that finds no difference causes no redraw; setApps by
// itself signals unconditionally.
void Recorder::updateApps(QList<AppSource> apps)
{
    if (apps != apps_)
        setApps(std::move(apps));
}

void Recorder::updateMonitors(QList<MonitorSource> monitors)
{
    if (monitors != monitors_)
        assign(Property::monitors, monitors_, std::move(monitors));
}

std::optional<QRect> Recorder::area() const { return choices_->area(); }

// Emits willChange twice, for the area and then for the source. The area is stored first so that a
// preview renewed by setSourceID can already find the new rectangle.
void Recorder::chooseArea(const QRect& area)
{
    emit willChange(Property::area);
    choices_->setArea(area);
    setSourceID(SourceID::area);
}

void Recorder::setRecordingNames(QString name, QString shortName)
{
    // Not observed on their own: the views read them when the state changes.
    recordingName_ = std::move(name);
    recordingShortName_ = std::move(shortName);
}

// --- Sources -----------------------------------------------------------------

QList<AppSource> Recorder::buildApps(const platform::ShareableContent& content, const QStringList& byName)
{
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    return ::buildApps(content, byName);
}

void Recorder::refresh()
{
    refreshMics();
    sources_->refresh();
}

QList<Recorder::Choice> Recorder::sourceChoices() const { return sources_->choices(apps_); }

QList<Recorder::Choice> Recorder::screenChoices() const { return sources_->screenChoices(monitors_); }

QString Recorder::selectedSourceName() const { return sources_->selectedName(apps_, monitors_); }

bool Recorder::isSelected(const QString& id) const { return sources_->isSelected(id, apps_); }

QString Recorder::shortened(const QString& text, int limit) { return ShortText::shortened(text, limit); }

bool Recorder::recordingSelf() const { return sources_->recordingSelf(); }

Recorder::FilterResult Recorder::makeFilter(const platform::ShareableContent& content) const
{
    return sources_->makeFilter(content);
}

// --- Preview -----------------------------------------------------------------

void Recorder::setPreviewActive(bool on) { livePreview_->setActive(on); }

bool Recorder::previewActive() const { return livePreview_->isActive(); }

bool Recorder::previewAwaitsDesktopChoice() const { return livePreview_->awaitsDesktopChoice(); }

// --- Devices -----------------------------------------------------------------

void Recorder::refreshMics() { devices_->refreshMics(); }

void Recorder::syncInput() { devices_->syncInput(); }

void Recorder::setOutput(const QString& uid) { devices_->setOutput(uid, outputs_); }

QString Recorder::selectedMicName() const { return devices_->selectedMicName(mics_); }

QString Recorder::currentOutputName() const { return DeviceSync::outputName(currentOutputUID_, outputs_); }

// --- The take -------------------------------------------------------------------

Recorder::SavePath Recorder::savePath() const { return take_->savePath(); }

void Recorder::setSavePath(SavePath path) { take_->setSavePath(path); }

void Recorder::toggle() { take_->toggle(); }

QCoro::Task<> Recorder::start() { return take_->start(); }

QCoro::Task<> Recorder::stop(std::optional<QString> note) { return take_->stop(std::move(note)); }

bool Recorder::pause() { return take_->pause(); }

bool Recorder::resume() { return take_->resume(); }

std::optional<SoundLevels> Recorder::takeLevels() { return take_->takeLevels(); }

void Recorder::muteMyVoiceChanged(bool on)
{
    take_->setMicMuted(on);
    Log::write(QString("mute my voice: ") + (on ? "true" : "false"));
}

// Passing no text clears the message and logs nothing. The log reads message_ because text has
// been moved from by then, and edits a copy so the stored line breaks survive: "a\nb" is logged as
// "a | b", on one line.
void Recorder::setMessage(std::optional<QString> text)
{
    assign(Property::message, message_, std::move(text));
    if (message_)
        Log::write("message: " + QString(*message_).replace('\n', " | "));
}
