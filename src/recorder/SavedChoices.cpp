/*
 * Translates between the typed choices the Recorder works with and the values in the settings
 * store. No choice is cached here, so a reload shows in the next read. Reads of the table's keys
 * pass the whole key, while writes pass only its name. The restore tokens have no fixed key:
 * theirs is built from the source.
 */
#include "recorder/SavedChoices.h"

#include "recorder/AreaText.h"
#include "recorder/SettingKeys.h"

#include <QUrl>

#include <iterator>

namespace {
QString screenCastTokenKey(const QString& source)
{
    // One key per source, the source encoded so that no character of a name
    // acts as a group.
    return settingKeys::screenCastToken.name + QString::fromLatin1(QUrl::toPercentEncoding(source));
}
} // namespace

int SavedChoices::frameRate() const
{
    return settingKeys::chosen(settingKeys::frameRate, settings_.string(settingKeys::frameRate)).toInt();
}

platform::media::PictureQuality SavedChoices::quality() const
{
    using platform::media::PictureQuality;
    // The table lists the steps from the smallest file to the best pictures.
    static_assert(std::size(settingKeys::kQualityChoices) == 3);
    // The steps are matched by their place in the table: the first is the smaller file, the third
    // the best, and what is left is standard. The assertion above notices a changed count, not a
    // changed order, so reordering the table would swap the meanings.
    const QString asked = settingKeys::chosen(settingKeys::quality, settings_.string(settingKeys::quality));
    if (asked == settingKeys::kQualityChoices[0].value)
        return PictureQuality::smallerFile;
    if (asked == settingKeys::kQualityChoices[2].value)
        return PictureQuality::best;
    return PictureQuality::standard;
}

void SavedChoices::setOther(const SettingKey& key, const QString& value)
{
    // A toggle is stored as a boolean, and only the exact text "true" turns it on: "True" or "1"
    // stores false.
    if (key.kind == SettingKind::toggle)
        settings_.setBoolean(key.name, value == QLatin1String("true"));
    else
        settings_.setString(key.name, value);
}

bool SavedChoices::showCursor() const { return settings_.boolean(settingKeys::showCursor); }

std::optional<QRect> SavedChoices::area() const { return AreaText::read(settings_.string(settingKeys::area)); }

void SavedChoices::setArea(const QRect& area) { settings_.setString(settingKeys::area.name, AreaText::write(area)); }

QString SavedChoices::sourceID() const { return settings_.string(settingKeys::source); }

void SavedChoices::setSourceID(const QString& id) { settings_.setString(settingKeys::source.name, id); }

QString SavedChoices::micID() const { return settings_.string(settingKeys::mic); }

void SavedChoices::setMicID(const QString& id) { settings_.setString(settingKeys::mic.name, id); }

bool SavedChoices::keepTracks() const { return settings_.boolean(settingKeys::keepTracks); }

void SavedChoices::setKeepTracks(bool on) { settings_.setBoolean(settingKeys::keepTracks.name, on); }

bool SavedChoices::muteMyVoice() const { return settings_.boolean(settingKeys::muteMyVoice); }

void SavedChoices::setMuteMyVoice(bool on) { settings_.setBoolean(settingKeys::muteMyVoice.name, on); }

bool SavedChoices::syncSystemInput() const { return settings_.boolean(settingKeys::syncSystemInput); }

void SavedChoices::setSyncSystemInput(bool on) { settings_.setBoolean(settingKeys::syncSystemInput.name, on); }

QString SavedChoices::screenCastToken(const QString& source) const
{
    // The empty default is given here because this key is made at run time. Reading and writing
    // must both go through screenCastTokenKey, or a stored token is not found again.
    return settings_.string(screenCastTokenKey(source), QString());
}

void SavedChoices::setScreenCastToken(const QString& source, const QString& token)
{
    settings_.setString(screenCastTokenKey(source), token);
}
