// Keys that are not text, as the layout names them: the numeric pad tells NumLock's state by
// its keysyms, and its decimal key is a '.'.
#include "platform/wayland/keysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace rastex::wayland {
namespace {

TEST(KeysymsTest, NonTextKeysByKeysym) {
  struct Case {
    uint32_t keysym;
    std::optional<HostKey> key;
    char32_t text;
  };
  const Case cases[] = {
      {XKB_KEY_F12, HostKey::kF12, 0},
      {XKB_KEY_Prior, HostKey::kPageUp, 0},
      {XKB_KEY_KP_Prior, HostKey::kKpPageUp, 0},
      {XKB_KEY_KP_9, HostKey::kKp9, 0},
      {XKB_KEY_KP_Begin, HostKey::kKpCenter, 0},
      {XKB_KEY_KP_Enter, HostKey::kKpEnter, 0},
      {XKB_KEY_KP_Decimal, HostKey::kCharacter, U'.'},
      {XKB_KEY_ISO_Left_Tab, HostKey::kTab, 0},
      {XKB_KEY_Print, HostKey::kPrintScreen, 0},
      {XKB_KEY_a, std::nullopt, 0},
      {XKB_KEY_dead_acute, std::nullopt, 0},
      {XKB_KEY_Alt_L, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<KeyPress> got = NonTextKey(c.keysym, KeyMods::kShift);
    ASSERT_EQ(got.has_value(), c.key.has_value()) << std::hex << c.keysym;
    if (!got) continue;
    EXPECT_EQ(got->key, *c.key) << std::hex << c.keysym;
    EXPECT_EQ(got->text, c.text) << std::hex << c.keysym;
    EXPECT_EQ(got->mods, KeyMods::kShift);
  }
  EXPECT_TRUE(IsAltKey(XKB_KEY_Alt_R));
  EXPECT_FALSE(IsAltKey(XKB_KEY_Control_L));
}

}  // namespace
}  // namespace rastex::wayland
