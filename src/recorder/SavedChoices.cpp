#include "recorder/SavedChoices.h"

#include "recorder/AreaText.h"
#include "recorder/SettingKeys.h"

#include "sources/MicOption.h"

#include <QUrl>

namespace {
const QString kSourceKey = settingKeys::source.name;
const QString kMicKey = settingKeys::mic.name;
const QString kKeepTracksKey = settingKeys::keepTracks.name;
const QString kMuteMyVoiceKey = settingKeys::muteMyVoice.name;
const QString kSyncSystemInputKey = settingKeys::syncSystemInput.name;
const QString kFrameRateKey = settingKeys::frameRate.name;
const QString kQualityKey = settingKeys::quality.name;
const QString kShowCursorKey = settingKeys::showCursor.name;
const QString kAreaKey = settingKeys::area.name;
const QString kDefaultSource = "ChatGPT";
// The pictures a second a take may be recorded at; the first is the default.
constexpr int kFrameRates[] = {30, 60};
// The quality steps as the settings file spells them.
const QString kSmallerFileQuality = "smaller";
const QString kStandardQuality = "standard";
const QString kBestQuality = "best";

QString screenCastTokenKey(const QString& source)
{
    // One key per source, the source encoded so that no character of a name
    // acts as a group.
    return settingKeys::screenCastToken.name + QString::fromLatin1(QUrl::toPercentEncoding(source));
}
} // namespace

int SavedChoices::frameRate() const
{
    const int asked = settings_.string(kFrameRateKey, QString()).trimmed().toInt();
    for (const int rate : kFrameRates)
        if (rate == asked)
            return rate;
    return kFrameRates[0];
}

platform::media::PictureQuality SavedChoices::quality() const
{
    using platform::media::PictureQuality;
    const QString asked = settings_.string(kQualityKey, kStandardQuality).trimmed().toLower();
    if (asked == kSmallerFileQuality)
        return PictureQuality::smallerFile;
    if (asked == kBestQuality)
        return PictureQuality::best;
    return PictureQuality::standard;
}

bool SavedChoices::showCursor() const { return settings_.boolean(kShowCursorKey, true); }

std::optional<QRect> SavedChoices::area() const { return AreaText::read(settings_.string(kAreaKey, QString())); }

void SavedChoices::setArea(const QRect& area) { settings_.setString(kAreaKey, AreaText::write(area)); }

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
