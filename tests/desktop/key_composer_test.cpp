// Composition from the locale's table, read only once a sequence begins.
#include "platform/desktop/key_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rastex {
namespace {

constexpr uint32_t kMulti = 0xFF20, kDeadGrave = 0xFE50, kDeadAcute = 0xFE51,
                   kDeadCircumflex = 0xFE52, kShift = 0xFFE1;

// What each key press gives: "" for its own text, "-" for none, else the composed text.
std::vector<std::string> Typed(const std::string& locale, const std::vector<uint32_t>& keys) {
  KeyComposer composer(locale);
  std::vector<std::string> out;
  for (const uint32_t k : keys) {
    const KeyComposer::Result r = composer.Feed(k);
    switch (r.verdict) {
      case KeyComposer::Verdict::kPass:
        out.push_back("");
        break;
      case KeyComposer::Verdict::kSwallow:
        out.push_back("-");
        break;
      case KeyComposer::Verdict::kComposed:
        out.push_back(r.text);
        break;
    }
  }
  return out;
}

TEST(KeyComposerTest, SequencesComposeAsTheLocalesTableSays) {
  struct Case {
    const char* what;
    const char* locale;
    std::vector<uint32_t> keys;
    std::vector<std::string> typed;
  };
  const Case cases[] = {
      {"dead key, then a letter", "C.UTF-8", {kDeadCircumflex, 'e'}, {"-", "ê"}},
      {"a legacy table says its result as UTF-8", "C", {kDeadCircumflex, 'e'}, {"-", "ê"}},
      {"the Compose key, two letters", "C.UTF-8", {kMulti, 'o', 'e'}, {"-", "-", "œ"}},
      {"Shift inside a sequence", "C.UTF-8", {kDeadAcute, kShift, 'E'}, {"-", "-", "É"}},
      {"a dead key twice is its accent", "C.UTF-8", {kDeadGrave, kDeadGrave}, {"-", "`"}},
      {"a key that breaks a sequence types nothing",
       "C.UTF-8",
       {kDeadAcute, 'q', 'a'},
       {"-", "-", ""}},
      {"plain keys and Shift pass", "C.UTF-8", {'a', kShift, 'B'}, {"", "", ""}},
      {"no table for the locale: keys pass", "xx_XX.bogus", {kDeadCircumflex, 'e'}, {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Typed(c.locale, c.keys), c.typed) << c.what;
  }
}

TEST(KeyComposerTest, ResetForgetsASequenceBegun) {
  KeyComposer composer("C.UTF-8");
  EXPECT_EQ(composer.Feed(kDeadCircumflex).verdict, KeyComposer::Verdict::kSwallow);
  composer.Reset();
  EXPECT_EQ(composer.Feed('e').verdict, KeyComposer::Verdict::kPass);
}

}  // namespace
}  // namespace rastex
