#include "recorder/Recorder.h"

#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/desktop/Paths.h"
#include "recorder/DiskSpaceWatch.h"
#include "recorder/MovieIndexFollower.h"
#include "recorder/PortalGate.h"
#include "recorder/Settings.h"

#include <QDir>
#include <QPointer>

namespace {
constexpr int kSyncIntervalMs = 3000;

const QString kSourceKey = "source";
const QString kMicKey = "mic";
const QString kKeepTracksKey = "keepTracks";
const QString kMuteMyVoiceKey = "muteMyVoice";
const QString kSyncSystemInputKey = "syncSystemInput";
const QString kDefaultSource = "ChatGPT";
} // namespace

Recorder::Recorder(platform::Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), settings_(std::make_unique<Settings>()),
      portalGate_(new PortalGate(this))
{
    // The speaker and the recordings folder; a failure to create the folder shows
    // later, when the save cannot write there.
    speaker_ = std::make_unique<Speaker>(services_.speech);
    folder_ = platform::Paths::recordingsFolder();
    QDir().mkpath(folder_);

    // The newest finished recording.
    lastFile_ = newestRecording(folder_);

    Log::write(QString("launch ") + MERVANE_APP_ID + " " + platform::version());

    // Takes an earlier run left unsaved are saved now, in the background.
    recoverInterruptedTakes();

    // Device and application lists.
    refresh();

    // Application launch/termination and device connection observers.
    observeApplications();
    observeDevices();

    // The input-sync timer; it dies with the Recorder, so it never outlives it.
    syncTimer_ = new QTimer(this);
    syncTimer_->setInterval(kSyncIntervalMs);
    connect(syncTimer_, &QTimer::timeout, this, [this] { syncInput(); });
    syncTimer_->start();

    // The chosen microphone becomes the system input now, not only at the first tick.
    syncInput();
}

Recorder::~Recorder() = default;

QString Recorder::stateName(State s)
{
    switch (s) {
    case State::idle:
        return "idle";
    case State::starting:
        return "starting";
    case State::recording:
        return "recording";
    case State::saving:
        return "saving";
    }
    return "idle";
}

QString Recorder::sourceID() const { return settings_->string(kSourceKey, kDefaultSource); }

void Recorder::setSourceID(const QString& id)
{
    emit willChange(Property::sourceID);
    settings_->setString(kSourceKey, id);
    if (previewActive_)
        refreshPreviewSoon();
}

QString Recorder::micID() const { return settings_->string(kMicKey, MicOption::automatic().id); }

void Recorder::setMicID(const QString& id)
{
    emit willChange(Property::micID);
    settings_->setString(kMicKey, id);
    syncInput();
}

bool Recorder::keepTracks() const { return settings_->boolean(kKeepTracksKey, false); }

void Recorder::setKeepTracks(bool on)
{
    emit willChange(Property::keepTracks);
    settings_->setBoolean(kKeepTracksKey, on);
}

bool Recorder::muteMyVoice() const { return settings_->boolean(kMuteMyVoiceKey, false); }

void Recorder::setMuteMyVoice(bool on)
{
    emit willChange(Property::muteMyVoice);
    settings_->setBoolean(kMuteMyVoiceKey, on);
    muteMyVoiceChanged(on);
}

bool Recorder::syncSystemInput() const { return settings_->boolean(kSyncSystemInputKey, true); }

void Recorder::setSyncSystemInput(bool on)
{
    emit willChange(Property::syncSystemInput);
    settings_->setBoolean(kSyncSystemInputKey, on);
    syncInput();
}

void Recorder::setMessage(std::optional<QString> text)
{
    assign(Property::message, message_, std::move(text));
    if (message_)
        Log::write("message: " + QString(*message_).replace('\n', " | "));
}
