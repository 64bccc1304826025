#include "recorder/SavedChoices.h"

#include "recorder/SettingKeys.h"

#include "sources/MicOption.h"

#include <QUrl>

namespace {
const QString kSourceKey = settingKeys::source.name;
const QString kMicKey = settingKeys::mic.name;
const QString kKeepTracksKey = settingKeys::keepTracks.name;
const QString kMuteMyVoiceKey = settingKeys::muteMyVoice.name;
const QString kSyncSystemInputKey = settingKeys::syncSystemInput.name;
const QString kDefaultSource = "ChatGPT";

QString screenCastTokenKey(const QString& source)
{
    // One key per source, the source encoded so that no character of a name
    // acts as a group.
    return settingKeys::screenCastToken.name + QString::fromLatin1(QUrl::toPercentEncoding(source));
}
} // namespace

QString SavedChoices::sourceID() const { return settings_.string(kSourceKey, kDefaultSource); }

void SavedChoices::setSourceID(const QString& id) { settings_.setString(kSourceKey, id); }

QString SavedChoices::micID() const { return settings_.string(kMicKey, MicOption::automatic().id); }

void SavedChoices::setMicID(const QString& id) { settings_.setString(kMicKey, id); }

bool SavedChoices::keepTracks() const { return settings_.boolean(kKeepTracksKey, false); }

void SavedChoices::setKeepTracks(bool on) { settings_.setBoolean(kKeepTracksKey, on); }

bool SavedChoices::muteMyVoice() const { return settings_.boolean(kMuteMyVoiceKey, false); }

void SavedChoices::setMuteMyVoice(bool on) { settings_.setBoolean(kMuteMyVoiceKey, on); }

bool SavedChoices::syncSystemInput() const { return settings_.boolean(kSyncSystemInputKey, true); }

void SavedChoices::setSyncSystemInput(bool on) { settings_.setBoolean(kSyncSystemInputKey, on); }

QString SavedChoices::screenCastToken(const QString& source) const
{
    return settings_.string(screenCastTokenKey(source), QString());
}

void SavedChoices::setScreenCastToken(const QString& source, const QString& token)
{
    settings_.setString(screenCastTokenKey(source), token);
}
