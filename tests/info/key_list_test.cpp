#include "info/key_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "frame/program.h"
#include "info_fixture.h"
#include "menu/menu_commands.h"

namespace rastex {
namespace {

using testing::ExpectTextInsideViewport;
using testing::FindColor;
using testing::kResolutions;
using testing::ProgramRig;
using testing::Snapshot;

std::set<std::string> ListedKeys() {
  std::set<std::string> keys;
  for (const KeyLine& line : KeyLines()) {
    if (line.keys == nullptr) continue;
    std::istringstream words(line.keys);
    for (std::string w; words >> w;) keys.insert(w);
  }
  return keys;
}

// A button's key as the list writes it: "AltT" is "Alt+T", "X" is the lower-case x it takes.
std::string AsListed(const std::string& label) {
  if (label.size() == 4 && label.rfind("Alt", 0) == 0) return "Alt+" + label.substr(3);
  if (label == "X") return "x";
  return label;
}

TEST(KeyListTest, EveryButtonsKeyIsListed) {
  const std::set<std::string> listed = ListedKeys();
  for (const MenuButton& b : testing::ButtonsAt(2)) {
    if (b.key_label.empty()) continue;
    EXPECT_TRUE(listed.count(AsListed(b.key_label))) << b.key_label << " is missing";
  }
  for (const CharacterCommand& c : CharacterCommands()) {
    const std::string key(1, static_cast<char>(std::tolower(c.ch)));  // "h" stands for H too
    EXPECT_TRUE(listed.count(key)) << key << " is missing";
  }
  for (const char* key : {"Druck", "Strg+S"}) EXPECT_TRUE(listed.count(key)) << key;
}

// Judged from the drawn frame, as for the information pages: no ink on the window's right edge
// (where a cut line would end) or on its bottom row.
TEST(KeyListTest, FitsItsWindowAtEveryResolution) {
  constexpr uint8_t kInk = 0;
  for (const auto& r : kResolutions) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    ProgramRig g;
    g.OpenMenu(r.mode);
    DrawKeyList(g.p);
    ExpectTextInsideViewport(g.gd, kInk);
  }
}

}  // namespace
}  // namespace rastex
