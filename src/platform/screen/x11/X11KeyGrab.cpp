/*
 * Translates between Qt key sequences and what X key grabs and key events carry. from() yields a
 * keysym and modifier mask, keycodeFor() finds the key that produces the keysym, and
 * maskVariants() gives the masks to grab it with. significant() does the reverse for an event,
 * reducing its state to bits comparable with modifiers.
 */
#include "platform/screen/x11/X11KeyGrab.h"

#include <xcb/xproto.h>

namespace platform {

namespace {

// Keysyms of the X protocol (keysymdef.h): Latin-1 keys are their
// lowercase character; F1 and on follow each other.
constexpr uint32_t kKeysymF1 = 0xffbe;
constexpr uint32_t kKeysymSpace = 0x20;
// X matches a grab's modifiers exactly, so a grab without the lock bits would miss presses made
// while a lock is on.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kModifierMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::optional<uint32_t> keysymOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint32_t('0' + (key - Qt::Key_0));
    // F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return kKeysymF1 + uint32_t(key - Qt::Key_F1);
    if (key == Qt::Key_Space)
        return kKeysymSpace;
    return std::nullopt;
}

uint16_t maskOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

std::optional<X11KeyGrab> X11KeyGrab::from(const QKeySequence& keys)
{
    // A grab covers one key press, so empty and multi-step sequences are refused.
    if (keys.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = keys[0];
    const std::optional<uint32_t> keysym = keysymOf(combination.key());
    if (!keysym)
        return std::nullopt;
    return X11KeyGrab{*keysym, maskOf(combination.keyboardModifiers())};
}

std::vector<uint16_t> X11KeyGrab::maskVariants() const
{
    std::vector<uint16_t> masks;
    for (const uint16_t lock : kLockMasks)
        masks.push_back(uint16_t(modifiers | lock));
    return masks;
}

// Control with CapsLock on arrives as 0x06 and becomes 0x04; pointer button bits are dropped too.
uint16_t X11KeyGrab::significant(uint16_t state) { return state & kModifierMasks; }

std::optional<uint8_t> X11KeyGrab::keycodeFor(uint32_t keysym, const std::vector<uint32_t>& mapping, int perKeycode,
                                              uint8_t firstKeycode)
{
    if (perKeycode <= 0)
        return std::nullopt;
    // The mapping holds perKeycode entries for each keycode in turn: with firstKeycode 8 and 7
    // entries each, index 213 is keycode 8 + 30 = 38. The lowest matching keycode wins, whichever
    // of its entries matched.
    for (size_t i = 0; i < mapping.size(); ++i)
        if (mapping[i] == keysym)
            return uint8_t(firstKeycode + i / size_t(perKeycode));
    return std::nullopt;
}

} // namespace platform
