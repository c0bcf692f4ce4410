// Composition from the locale's table, read only once a sequence begins.
#include "platform/desktop/key_composer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/temp_dir.h"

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

// The user's own table, named by $XCOMPOSEFILE, is read by us within a bound: a good one
// composes, one that cannot be a table is named once and keys pass as they are, never a hang.
TEST(KeyComposerTest, TheUsersTableIsReadSafely) {
  const std::filesystem::path table = testing::PrivateTempDir() / "XCompose";
  std::ofstream(table) << "<Multi_key> <a> <b> : \"X\"\n";
  setenv("XCOMPOSEFILE", table.c_str(), 1);
  EXPECT_EQ(Typed("C.UTF-8", {kMulti, 'a', 'b'}), (std::vector<std::string>{"-", "-", "X"}));

  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    setenv("XCOMPOSEFILE", f.path.c_str(), 1);
    KeyComposer composer("C.UTF-8");
    const KeyComposer::Result first = composer.Feed(kDeadCircumflex);
    EXPECT_EQ(first.verdict, KeyComposer::Verdict::kPass);
    EXPECT_EQ(first.refusal.rfind(
                  "rastex: Tabelle für Tottasten nicht gelesen: " + f.path.string() + ": ", 0),
              0u)
        << first.refusal;
    EXPECT_NE(first.refusal.find(f.why), std::string::npos) << first.refusal;
    EXPECT_EQ(composer.Feed(kDeadCircumflex).refusal, "") << "said once";
  }
  unsetenv("XCOMPOSEFILE");
}

}  // namespace
}  // namespace rastex
