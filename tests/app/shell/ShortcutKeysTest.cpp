#include "app/shell/ShortcutKeys.h"

#include "core/settings/Hotkey.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace quillmere;
using namespace quillmere::ShortcutKeys;

namespace {

struct KeyCase {
    std::int64_t keyCode;
    std::optional<std::uint32_t> keysym;
};

class ShortcutKeyTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShortcutKeyTableTest, mapsTheStoredKeyCodeToTheKeyOfThatPosition)
{
    EXPECT_EQ(keysym(GetParam().keyCode), GetParam().keysym);
    if (GetParam().keysym) {
        EXPECT_EQ(keyCode(*GetParam().keysym), GetParam().keyCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKeyTableTest,
                         ::testing::Values(
                             // The keys of the four default shortcuts.
                             KeyCase{Hotkey::defaultMark.keyCode, XK_m}, KeyCase{Hotkey::defaultVoice.keyCode, XK_v},
                             KeyCase{Hotkey::defaultNote.keyCode, XK_n}, KeyCase{Hotkey::defaultSearch.keyCode, XK_f},
                             KeyCase{0, XK_a},
                             // The number row is not in order on that keyboard: 5 and 6 swap places.
                             KeyCase{22, XK_6}, KeyCase{23, XK_5}, KeyCase{29, XK_0}, KeyCase{25, XK_9},
                             KeyCase{30, XK_bracketright}, KeyCase{33, XK_bracketleft}, KeyCase{50, XK_grave},
                             KeyCase{36, XK_Return}, KeyCase{49, XK_space}, KeyCase{51, XK_BackSpace},
                             KeyCase{117, XK_Delete}, KeyCase{76, XK_KP_Enter}, KeyCase{82, XK_KP_0},
                             // Function keys are scattered too.
                             KeyCase{122, XK_F1}, KeyCase{120, XK_F2}, KeyCase{99, XK_F3}, KeyCase{111, XK_F12},
                             KeyCase{123, XK_Left}, KeyCase{126, XK_Up}, KeyCase{116, XK_Prior},
                             // The ISO key beside the left shift, the modifiers themselves and unknown codes.
                             KeyCase{10, std::nullopt}, KeyCase{55, std::nullopt}, KeyCase{-1, std::nullopt},
                             KeyCase{127, std::nullopt}, KeyCase{1000, std::nullopt}));

TEST(ShortcutKeysTest, readsAnUpperCaseLetterAsItsKey)
{
    EXPECT_EQ(keyCode(XK_M), 46);
    EXPECT_EQ(keyCode(XK_A), 0);
}

TEST(ShortcutKeysTest, knowsNoCodeForKeysThatAreNotOnTheStoredKeyboard)
{
    EXPECT_EQ(keyCode(XK_Num_Lock), std::nullopt);
    EXPECT_EQ(keyCode(XK_Super_L), std::nullopt);
    EXPECT_EQ(keyCode(XK_exclam), std::nullopt);
}

TEST(ShortcutKeysTest, everyKeyOfTheTableFindsItsWayBack)
{
    for (std::int64_t code = 0; code < 256; ++code) {
        if (const auto symbol = keysym(code)) {
            EXPECT_EQ(keyCode(*symbol), code) << "key code " << code;
        }
    }
}

struct MaskCase {
    std::int64_t mask;
    unsigned modifiers;
};

class ShortcutModifierTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ShortcutModifierTest, mapsTheCarbonMaskToTheXModifiers)
{
    EXPECT_EQ(modifiers(GetParam().mask), GetParam().modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ShortcutModifierTest,
    ::testing::Values(MaskCase{Hotkey::defaultMark.modifiers, super | alt | control}, MaskCase{256, super},
                      MaskCase{512, shift}, MaskCase{2048, alt}, MaskCase{4096, control},
                      MaskCase{256 + 512 + 2048 + 4096, super | shift | alt | control}, MaskCase{0, 0},
                      // Caps lock and the mouse button bit take no part in a shortcut.
                      MaskCase{1024, 0}, MaskCase{1024 + 256 + 1, super}));

TEST(ShortcutKeysTest, writesTheXModifiersBackAsTheMaskTheSettingsKeep)
{
    EXPECT_EQ(carbonMask(super | alt | control), 6400);
    EXPECT_EQ(carbonMask(shift | super), 768);
    EXPECT_EQ(carbonMask(0), 0);
}

} // namespace
