/*
 * Checks the three steps of grabbing a shortcut under X11: turning a key sequence into a keysym
 * and modifiers, listing the modifier masks to grab, and finding the keycode in a keyboard
 * mapping. The steps are tested separately on fixed values, so no X server is contacted.
 */
#include "platform/screen/x11/X11KeyGrab.h"
#include "support/TestEnvironment.h"

#include <xcb/xproto.h>

#include <gtest/gtest.h>

using platform::X11KeyGrab;

namespace {

struct KeysCase {
    const char* keys;
    // Empty when the keys must be refused; modifiers is then not compared.
    std::optional<uint32_t> keysym;
    uint16_t modifiers;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.keys; }

class X11KeyGrabKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(X11KeyGrabKeys, NameTheKeysymAndModifiersToGrab)
{
    const KeysCase& c = GetParam();
    const std::optional<X11KeyGrab> grab = X11KeyGrab::from(QKeySequence::fromString(c.keys));
    // Stops the test on a mismatch, so past the next check both optionals hold a value and can be
    // dereferenced.
    ASSERT_EQ(grab.has_value(), c.keysym.has_value());
    if (!grab)
        return;
    EXPECT_EQ(grab->keysym, *c.keysym);
    EXPECT_EQ(grab->modifiers, c.modifiers);
}

constexpr uint16_t kCtrl = XCB_MOD_MASK_CONTROL;
constexpr uint16_t kAlt = XCB_MOD_MASK_1;

// The keysym expected is the unshifted one: R gives 'r', and 7 stays '7' even with Shift held.
INSTANTIATE_TEST_SUITE_P(
    Table, X11KeyGrabKeys,
    testing::Values(KeysCase{"Ctrl+Alt+R", 'r', kCtrl | kAlt}, KeysCase{"Ctrl+Alt+P", 'p', kCtrl | kAlt},
                    KeysCase{"Shift+Meta+7", '7', XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4},
                    KeysCase{"Ctrl+F9", 0xffc6, kCtrl}, KeysCase{"Alt+Space", ' ', kAlt},
                    KeysCase{"F12", 0xffc9, 0},
                    // Not one combination, or a key named differently by keyboards.
                    KeysCase{"", std::nullopt, 0}, KeysCase{"Ctrl+A, Ctrl+B", std::nullopt, 0},
                    KeysCase{"Ctrl+Alt+Left", std::nullopt, 0}, KeysCase{"Ctrl+Alt+ü", std::nullopt, 0}),
    [](const testing::TestParamInfo<KeysCase>& info) {
        // GoogleTest does not accept an empty test name, so the empty sequence gets one of its
        // own.
        return *info.param.keys ? testenv::caseName(info.param.keys) : std::string("nothing");
    });

TEST(X11KeyGrab, GrabsWithCapsLockAndNumLockOnAndOffAndMatchesWhicheverIsOn)
{
    const X11KeyGrab grab{'r', kCtrl | kAlt};
    const std::vector<uint16_t> masks = grab.maskVariants();
    // The order counts too: as numbers the masks are 12, 14, 28 and 30.
    EXPECT_EQ(masks, (std::vector<uint16_t>{kCtrl | kAlt, kCtrl | kAlt | XCB_MOD_MASK_LOCK, kCtrl | kAlt | XCB_MOD_MASK_2,
                                            kCtrl | kAlt | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}));
    // The state of a press: the locks and a held mouse button do not count.
    for (const uint16_t state : masks)
        EXPECT_EQ(X11KeyGrab::significant(state | XCB_KEY_BUT_MASK_BUTTON_1), grab.modifiers) << state;
    // Shift is no lock: an extra Shift makes it another shortcut.
    EXPECT_NE(X11KeyGrab::significant(kCtrl | kAlt | XCB_MOD_MASK_SHIFT), grab.modifiers);
}

TEST(X11KeyGrab, FindsTheKeycodeOfAKeysymInTheKeyboardMapping)
{
    // Two keysyms a keycode from keycode 8 on: 8 is a/A, 9 is r/R, 10 is 1/exclam.
    const std::vector<uint32_t> mapping{'a', 'A', 'r', 'R', '1', '!'};
    EXPECT_EQ(X11KeyGrab::keycodeFor('r', mapping, 2, 8), uint8_t(9));
    // Index 5 at two keysyms a keycode is row 2, so 8 + 2 = 10.
    EXPECT_EQ(X11KeyGrab::keycodeFor('!', mapping, 2, 8), uint8_t(10));
    EXPECT_EQ(X11KeyGrab::keycodeFor('p', mapping, 2, 8), std::nullopt);
    // With zero keysyms a keycode there are no rows, so even a listed keysym has no keycode.
    EXPECT_EQ(X11KeyGrab::keycodeFor('a', mapping, 0, 8), std::nullopt);
}

} // namespace
