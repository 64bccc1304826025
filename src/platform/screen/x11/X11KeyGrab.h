#pragma once

#include <QKeySequence>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The X11 side of a key combination: the keysym of its key and the modifier
// mask of its modifiers (pure; any thread).
struct X11KeyGrab {
    uint32_t keysym = 0;
    uint16_t modifiers = 0;

    // None for an empty sequence, one of several combinations, or a key
    // without a keysym here (letters, digits, F1 to F12, Space).
    static std::optional<X11KeyGrab> from(const QKeySequence& keys);

    // The masks to grab so that the combination works with CapsLock and
    // NumLock on or off: `modifiers` with every mix of Lock and Mod2.
    std::vector<uint16_t> maskVariants() const;

    // The modifiers of a key event's state that say which combination it is
    // (CapsLock, NumLock and the mouse buttons left out).
    static uint16_t significant(uint16_t state);

    // The first keycode whose keysyms (from a keyboard mapping: `perKeycode`
    // keysyms for each keycode from `firstKeycode` on) hold `keysym`.
    static std::optional<uint8_t> keycodeFor(uint32_t keysym, const std::vector<uint32_t>& mapping, int perKeycode,
                                             uint8_t firstKeycode);
};

} // namespace platform
