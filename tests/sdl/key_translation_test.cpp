// SDL's key events as the PC's keys, with no display behind them.
#include "platform/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/text_presses.h"

namespace rastex::sdl {
namespace {

// `scancode` is the key's place, `sym` what the layout calls it and `mod` the modifiers held; a
// row can let them disagree to tell which one the translation goes by.
SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = scancode;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(KeyTranslationTest, KeyDownGivesTheKeyTheProgramSees) {
  struct Case {
    const char* what;
    SDL_Keysym key;
    // Empty when the key-down itself yields no press, as for plain letters, which SDL delivers as
    // text instead.
    std::optional<KeyPress> press;
    bool save_screen;
    // Expected true where a press is made from a pad key or from a character with Alt or Ctrl: SDL
    // may send text for the same stroke, and it would then count twice.
    bool drop_text;
  };
  const KeyMods alt = KeyMods::kAlt, ctrl = KeyMods::kCtrl, shift = KeyMods::kShift;
  // Up with the sym of `a` is still Up, so that key goes by its place; scancode Y with sym `t` is
  // Alt+T, so characters go by the layout. NumLock decides which key pad 7 gives but is not among
  // the expected modifiers. Ctrl+S saves the screen and gives no press; with Shift or Alt added it
  // is a press again.
  const Case cases[] = {
      {"F1", Key(SDL_SCANCODE_F1, SDLK_F1), KeyPress{HostKey::kF1}, false, false},
      {"Shift+F12 keeps Shift", Key(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT),
       KeyPress{HostKey::kF12, 0, shift}, false, false},
      {"Escape", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), KeyPress{HostKey::kEscape}, false, false},
      {"Enter", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), KeyPress{HostKey::kEnter}, false, false},
      {"grey Home", Key(SDL_SCANCODE_HOME, SDLK_HOME), KeyPress{HostKey::kHome}, false, false},
      {"grey Delete", Key(SDL_SCANCODE_DELETE, SDLK_DELETE), KeyPress{HostKey::kDelete}, false,
       false},
      {"a key by its place, whatever the layout calls it", Key(SDL_SCANCODE_UP, SDLK_a),
       KeyPress{HostKey::kUp}, false, false},
      {"pad 7 with NumLock is a digit", Key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM),
       KeyPress{HostKey::kKp7}, false, true},
      {"pad 7 without NumLock is its Home", Key(SDL_SCANCODE_KP_7, SDLK_HOME),
       KeyPress{HostKey::kKpHome}, false, true},
      {"pad 5 without NumLock is its centre", Key(SDL_SCANCODE_KP_5, SDLK_KP_5),
       KeyPress{HostKey::kKpCenter}, false, true},
      {"pad point with NumLock is a point", Key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM),
       KeyPress{HostKey::kCharacter, U'.'}, false, true},
      {"pad point without NumLock is its Delete", Key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD),
       KeyPress{HostKey::kKpDelete}, false, true},
      {"pad Enter either way", Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
       KeyPress{HostKey::kKpEnter}, false, true},
      {"Alt+pad 1 keeps Alt for composing", Key(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_LALT | KMOD_NUM),
       KeyPress{HostKey::kKp1, 0, alt}, false, true},
      {"Alt+T by the layout's meaning", Key(SDL_SCANCODE_Y, SDLK_t, KMOD_LALT),
       KeyPress{HostKey::kCharacter, U't', alt}, false, true},
      {"Ctrl+ö on a German layout", Key(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_RCTRL),
       KeyPress{HostKey::kCharacter, U'ö', ctrl}, false, true},
      {"plain letters come as text", Key(SDL_SCANCODE_A, SDLK_a), std::nullopt, false, false},
      {"Shift+letter comes as text", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), std::nullopt, false,
       false},
      {"Alt+a key without a character gives nothing",
       Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_LALT), std::nullopt, false, false},
      {"Print saves the screen", Key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), std::nullopt,
       true, false},
      {"Ctrl+S saves the screen", Key(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL), std::nullopt, true,
       false},
      {"Ctrl+Shift+S is the program's", Key(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL | KMOD_LSHIFT),
       KeyPress{HostKey::kCharacter, U's', ctrl | shift}, false, true},
      {"Ctrl+Alt+S is the program's", Key(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL | KMOD_LALT),
       KeyPress{HostKey::kCharacter, U's', ctrl | alt}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyDown down = TranslateKeyDown(c.key);
    // Stops the test on a mismatch, since the checks below dereference both presses once the row
    // expects one.
    ASSERT_EQ(down.press.has_value(), c.press.has_value());
    if (c.press) {
      EXPECT_EQ(down.press->key, c.press->key);
      EXPECT_EQ(down.press->text, c.press->text);
      EXPECT_EQ(down.press->mods, c.press->mods);
    }
    EXPECT_EQ(down.save_screen, c.save_screen);
    EXPECT_EQ(down.drop_text, c.drop_text);
  }
}

// The modifiers passed are those still held after the release. Left Alt going up while right Alt
// is down is not the last one, NumLock does not count as an Alt, and a pad digit going up ends
// nothing.
TEST(KeyTranslationTest, OnlyTheLastAltGoingUpEndsAnAltCharacter) {
  EXPECT_TRUE(IsLastAltRelease(SDL_SCANCODE_LALT, KMOD_NONE));
  EXPECT_TRUE(IsLastAltRelease(SDL_SCANCODE_RALT, KMOD_NUM));
  EXPECT_FALSE(IsLastAltRelease(SDL_SCANCODE_LALT, KMOD_RALT));
  EXPECT_FALSE(IsLastAltRelease(SDL_SCANCODE_KP_1, KMOD_NONE));
}

TEST(KeyTranslationTest, TextBecomesCharactersWithoutControls) {
  struct Case {
    const char* text;
    std::u32string typed;
  };
  // C3 A4 and E2 82 AC are decoded as UTF-8 to U+00E4 and U+20AC, while a lone E4 is no valid
  // UTF-8 and is taken as the character of that value. 01 and 7F are dropped without ending the
  // text, as the `y` after them shows.
  const Case cases[] = {
      {"a", U"a"},
      {"\xC3\xA4\xE2\x82\xAC", U"ä€"},
      {"\xE4", U"\u00E4"},  // Latin-1, not UTF-8
      {"x\x01\x7Fy\n", U"xy"},
      {"", U""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::u32string typed;
    // Each press carries one character, so joining them in order must give the whole text; empty
    // text must give no press at all.
    for (const KeyPress& k : TextPresses(c.text)) {
      EXPECT_EQ(k.key, HostKey::kCharacter);
      EXPECT_EQ(k.mods, KeyMods::kNone);
      typed += k.text;
    }
    EXPECT_EQ(typed, c.typed);
  }
}

TEST(KeyTranslationTest, MouseButtonsAsTheDriverNumbersThem) {
  EXPECT_EQ(ButtonBit(SDL_BUTTON_LEFT), kMouseLeft);
  EXPECT_EQ(ButtonBit(SDL_BUTTON_RIGHT), kMouseRight);
  EXPECT_EQ(ButtonBit(SDL_BUTTON_MIDDLE), kMouseMiddle);
  // A button the driver has no number for gives 0, so it sets no bit in a button state.
  EXPECT_EQ(ButtonBit(SDL_BUTTON_X1), 0);
}

}  // namespace
}  // namespace rastex::sdl
