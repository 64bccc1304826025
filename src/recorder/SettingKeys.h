#pragma once

#include <QString>

#include <array>

// Every key of the settings file, with the longest value of each that reads
// as meant, in characters. Nothing Mervane writes comes near its limit (a
// name, a device, a key combination, a token); a longer value was edited in
// by hand or by accident, and would cost minutes and gigabytes (a name is
// spoken and shown), so it counts as unreadable: as its default.
struct SettingKey {
    const char* name;
    qsizetype maxLength;
};

namespace settingKeys {

inline constexpr SettingKey source{"source", 4096};
inline constexpr SettingKey mic{"mic", 1024};
inline constexpr SettingKey keepTracks{"keepTracks", 16};
inline constexpr SettingKey muteMyVoice{"muteMyVoice", 16};
inline constexpr SettingKey syncSystemInput{"syncSystemInput", 16};
inline constexpr SettingKey windowOrigin{"windowOrigin", 64};
inline constexpr SettingKey notifications{"notifications", 16};
inline constexpr SettingKey toggleShortcut{"toggleShortcut", 256};
inline constexpr SettingKey pauseShortcut{"pauseShortcut", 256};
inline constexpr SettingKey frameRate{"frameRate", 16};
inline constexpr SettingKey quality{"quality", 16};
inline constexpr SettingKey showCursor{"showCursor", 16};
// The area of the screen last dragged, "WIDTHxHEIGHT+X+Y" (AreaText.h).
inline constexpr SettingKey area{"area", 64};
// A group: one key per source, the source following this name.
inline constexpr SettingKey screenCastToken{"screenCastToken/", 1024};

inline constexpr std::array kAll{source,        mic,           keepTracks,    muteMyVoice, syncSystemInput,
                                 windowOrigin,  notifications, toggleShortcut, pauseShortcut, frameRate,
                                 quality,       showCursor,    area,           screenCastToken};

// A key the table does not name (a later version's) reads up to this.
inline constexpr qsizetype kOtherMaxLength = 4096;

// The limit of `key`: its own, its group's, or kOtherMaxLength.
inline qsizetype maxLength(const QString& key)
{
    for (const SettingKey& k : kAll) {
        const QString name = QString::fromLatin1(k.name);
        if (name.endsWith('/') ? key.startsWith(name) : key == name)
            return k.maxLength;
    }
    return kOtherMaxLength;
}

} // namespace settingKeys
