#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

// How the Preferences window offers a key. A hidden key is the program's own
// bookkeeping (where the window was, a desktop's token) or is chosen elsewhere
// (the source, in the App row and the menus).
enum class SettingKind {
    hidden,
    toggle,     // true or false
    choice,     // one of the key's choices
    keys,       // a key combination in Qt's portable text, "" for none
    microphone, // one of the microphones the recorder lists
};

// One value a choice key may hold, as the file spells it and as the window
// names it.
struct SettingChoice {
    const char* value;
    const char* label;
};

// Every key of the settings file, with the longest value of each that reads
// as meant, in characters. Nothing Mervane writes comes near its limit (a
// name, a device, a key combination, a token); a longer value was edited in
// by hand or by accident, and would cost minutes and gigabytes (a name is
// spoken and shown), so it counts as unreadable: as its default.
// `fallback` is that default as the file spells it ("" for none). A key the
// user may change names its kind, the Preferences section it is shown in and
// its label there; the window is made from this table alone. Sections, labels
// and choices' labels are in English here and translated where shown, under
// the context "Preferences".
struct SettingKey {
    const char* name;
    qsizetype maxLength;
    const char* fallback = "";
    SettingKind kind = SettingKind::hidden;
    const char* section = "";
    const char* label = "";
    std::span<const SettingChoice> choices = {};
};

namespace settingKeys {

inline constexpr SettingChoice kFrameRateChoices[] = {{"30", "30"}, {"60", "60"}};
inline constexpr SettingChoice kQualityChoices[] = {
    {"smaller", QT_TRANSLATE_NOOP("Preferences", "Smaller file")},
    {"standard", QT_TRANSLATE_NOOP("Preferences", "Standard")},
    {"best", QT_TRANSLATE_NOOP("Preferences", "Best")}};

inline constexpr char kPictures[] = QT_TRANSLATE_NOOP("Preferences", "Pictures");
inline constexpr char kSound[] = QT_TRANSLATE_NOOP("Preferences", "Sound");
inline constexpr char kKeys[] = QT_TRANSLATE_NOOP("Preferences", "Keys from any program");
inline constexpr char kAfterATake[] = QT_TRANSLATE_NOOP("Preferences", "After a take");

// clang-format off
inline constexpr SettingKey source{"source", 4096, "ChatGPT"};
inline constexpr SettingKey frameRate{"frameRate", 16, "30", SettingKind::choice, kPictures, QT_TRANSLATE_NOOP("Preferences", "Pictures a Second"), kFrameRateChoices};
inline constexpr SettingKey quality{"quality", 16, "standard", SettingKind::choice, kPictures, QT_TRANSLATE_NOOP("Preferences", "Quality"), kQualityChoices};
inline constexpr SettingKey showCursor{"showCursor", 16, "true", SettingKind::toggle, kPictures, QT_TRANSLATE_NOOP("Preferences", "Show the Pointer")};
inline constexpr SettingKey mic{"mic", 1024, "auto", SettingKind::microphone, kSound, QT_TRANSLATE_NOOP("Preferences", "Microphone")};
inline constexpr SettingKey syncSystemInput{"syncSystemInput", 16, "true", SettingKind::toggle, kSound, QT_TRANSLATE_NOOP("Preferences", "Set System Input to This Microphone")};
inline constexpr SettingKey muteMyVoice{"muteMyVoice", 16, "false", SettingKind::toggle, kSound, QT_TRANSLATE_NOOP("Preferences", "Mute My Voice")};
inline constexpr SettingKey echoCancellation{"echoCancellation", 16, "true", SettingKind::toggle, kSound, QT_TRANSLATE_NOOP("Preferences", "Echo Cancellation")};
inline constexpr SettingKey noiseSuppression{"noiseSuppression", 16, "true", SettingKind::toggle, kSound, QT_TRANSLATE_NOOP("Preferences", "Noise Suppression")};
inline constexpr SettingKey keepTracks{"keepTracks", 16, "false", SettingKind::toggle, kSound, QT_TRANSLATE_NOOP("Preferences", "Also Keep Separate Voice Tracks")};
inline constexpr SettingKey toggleShortcut{"toggleShortcut", 256, "Ctrl+Alt+R", SettingKind::keys, kKeys, QT_TRANSLATE_NOOP("Preferences", "Start or Stop a Recording")};
inline constexpr SettingKey pauseShortcut{"pauseShortcut", 256, "Ctrl+Alt+P", SettingKind::keys, kKeys, QT_TRANSLATE_NOOP("Preferences", "Pause or Resume")};
inline constexpr SettingKey notifications{"notifications", 16, "true", SettingKind::toggle, kAfterATake, QT_TRANSLATE_NOOP("Preferences", "Notify When Saved")};
inline constexpr SettingKey windowOrigin{"windowOrigin", 64};
// The area of the screen last dragged, "WIDTHxHEIGHT+X+Y" (AreaText.h); it
// is chosen with Area of the Screen…, not in Preferences.
inline constexpr SettingKey area{"area", 64};
// A group: one key per source, the source following this name.
inline constexpr SettingKey screenCastToken{"screenCastToken/", 1024};
// clang-format on

// In the order the Preferences window shows them (its sections in the order
// they first appear).
inline constexpr std::array kAll{source,           frameRate,        quality,       showCursor,     mic,
                                 syncSystemInput,  muteMyVoice,      echoCancellation, noiseSuppression,
                                 keepTracks,       toggleShortcut,   pauseShortcut, notifications,  windowOrigin,
                                 area,             screenCastToken};

// A key the table does not name (a later version's) reads up to this.
inline constexpr qsizetype kOtherMaxLength = 4096;

// The row of `key`: its own, or its group's; none for a key the table does not name.
inline std::optional<SettingKey> find(const QString& key)
{
    for (const SettingKey& k : kAll) {
        const QString name = QString::fromLatin1(k.name);
        if (name.endsWith('/') ? key.startsWith(name) : key == name)
            return k;
    }
    return std::nullopt;
}

// The limit of `key`: its own, its group's, or kOtherMaxLength.
inline qsizetype maxLength(const QString& key)
{
    const std::optional<SettingKey> row = find(key);
    return row ? row->maxLength : kOtherMaxLength;
}

// `stored` as one of the choices of `key` (spaces and case aside), or the
// key's default when it is none of them.
inline QString chosen(const SettingKey& key, const QString& stored)
{
    const QString asked = stored.trimmed();
    for (const SettingChoice& c : key.choices)
        if (asked.compare(QLatin1String(c.value), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(c.value);
    return QString::fromLatin1(key.fallback);
}

} // namespace settingKeys
