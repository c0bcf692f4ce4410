#include "menu/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/layout.h"
#include "platform/text/cp437.h"
#include "platform/video/default_palette.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::FindInk;
using testing::InkBox;
using testing::RunScenario;
using testing::ScenarioResult;

// Expected face of one button; command is also its index in the table ButtonsAt returns. x and y
// are the face's top-left corner, and the bevel lies outside the rectangle.
struct Place {
  int command;
  int x, y, width, height;
};

TEST(PanelTest, ButtonPlacesAt640x480) {
  const auto b = testing::ButtonsAt(2);
  const Place kPlaces[] = {
      {1, 218, 78, 39, 19},  {12, 378, 134, 27, 9},  {14, 540, 440, 27, 9},
      {15, 576, 440, 27, 9}, {16, 350, 378, 39, 19}, {17, 378, 262, 27, 9},
  };
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.command);
    EXPECT_EQ(b[p.command].x, p.x);
    EXPECT_EQ(b[p.command].y, p.y);
    EXPECT_EQ(b[p.command].width, p.width);
    EXPECT_EQ(b[p.command].height, p.height);
  }
  // Entry 0 is left out because command 0 means no button. Placing the buttons selects none of
  // them; the rendered menu further down does show button 1 selected.
  for (int i = 1; i <= 17; ++i) EXPECT_FALSE(b[i].selected) << i;
}

TEST(PanelTest, ButtonPlacesAt1280x1024) {
  const auto b = testing::ButtonsAt(6);
  EXPECT_EQ(b[1].x, 466);
  EXPECT_EQ(b[1].y, 167);
  EXPECT_EQ(b[1].width, 84);
  EXPECT_EQ(b[1].height, 41);
  EXPECT_EQ(b[1].size, 2) << "key labels grow in the large modes";
}

// One event and the command it must give, 0 for a miss. Coordinates are int so that the table can
// hold 0xFFFF, which the test narrows to 16 bits.
struct HitCase {
  uint16_t key;
  int x, y;
  uint16_t buttons;
  int command;
};

TEST(PanelTest, HitTestByPositionOrKeyWithTheLastMatchWinning) {
  testing::ProgramRig rig;
  rig.OpenMenu(2);
  const HitCase kCases[] = {
      {0, 218, 78, 1, 1},  // top-left corner of the face
      {0, 257, 97, 1, 1},  // bottom-right edge belongs to the face
      {0, 258, 97, 1, 0},  // one pixel further is bevel
      {0, 257, 98, 1, 0},
      {0, 217, 78, 1, 0},
      {0, 540, 440, 1, 14},  // the page arrows answer at the menu too
      {0, 576, 440, 2, 15},  // any button
      {0, 230, 85, 0, 0},    // a key event never hits by position
      {0x3B00, 0, 0, 0, 1},
      {0x8500, 0, 0, 0, 11},
      {0x1400, 0, 0, 0, 12},
      {0x4B00, 0, 0, 0, 14},
      {0x2D78, 0, 0, 0, 16},
      {0x1100, 0, 0, 0, 17},  // Alt+W
      {0, 378, 262, 1, 17},   // the AltW button in the right column
      {0, 405, 271, 1, 17},
      {0, 406, 271, 1, 0},
      {0x2D58, 0, 0, 0, 0},     // upper-case X is no hot key
      {0x3F00, 230, 85, 1, 5},  // position says 1, key says 5: the later wins
      {0x3B00, 360, 385, 1, 16},
      {0, 0xFFFF, 85, 1, 0},  // a negative x compares unsigned: far right
  };
  for (const HitCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.key << std::dec << " at " << c.x << ","
                                      << c.y << " buttons " << c.buttons);
    InputEvent e;
    e.key = c.key;
    e.x = static_cast<int16_t>(c.x);
    e.y = static_cast<int16_t>(c.y);
    e.buttons = c.buttons;
    EXPECT_EQ(HitTest(rig.p, rig.menu, e), c.command);
  }
}

// The table handed out (to rastex-shot --buttons and the tests that click) is the one the hit test
// uses: each place's corners hit its button, the pixel beyond its right edge does not.
TEST(PanelTest, ButtonPlacesAreWhereTheHitTestFindsTheButtons) {
  for (const int16_t mode : {2, 6}) {
    testing::ProgramRig rig;
    rig.OpenMenu(mode);
    const std::vector<ButtonPlace> places = ButtonPlaces(rig.p, rig.menu);
    const auto hit = [&](int x, int y) {
      InputEvent e;
      e.x = static_cast<int16_t>(x);
      e.y = static_cast<int16_t>(y);
      e.buttons = 1;
      return HitTest(rig.p, rig.menu, e);
    };
    std::vector<std::string> names;
    for (const ButtonPlace& b : places) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " button " << b.name);
      names.emplace_back(b.name);
      const int command = hit(b.x0, b.y0);
      ASSERT_NE(command, kCmdNone);
      EXPECT_EQ(rig.menu.buttons[command].key_label, b.name);
      EXPECT_EQ(hit(b.x1, b.y1), command);
      EXPECT_EQ(hit(b.x1 + 1, b.y1), kCmdNone);
    }
    for (const char* name : {"F1", "F4", "F11", "AltT", "AltP", "<-", "->", "X", "AltW"}) {
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
  }
}

// Every row of the command table is reached by its own key, with the display's own size offered;
// a key shared by two rows would hand the press to the later one.
TEST(PanelTest, EachCommandsKeyChoosesIt) {
  testing::ProgramRig rig("", testing::NativeDisplay(1920, 1080));
  rig.OpenMenu(2);
  ASSERT_TRUE(NativeOffered(rig.p));
  for (const MenuEntry& e : MenuEntries()) {
    InputEvent press;
    press.key = e.button.hot_key;
    EXPECT_EQ(HitTest(rig.p, rig.menu, press), e.command) << e.button.key_label;
  }
}

TEST(PanelTest, NoButtonPlacesBeforeThePanelIsLaidOut) {
  testing::ProgramRig rig;
  EXPECT_TRUE(ButtonPlaces(rig.p, rig.menu).empty());
}

// Shares finished menu pictures among the pixel tests. Each scenario runs on first use and its
// result is kept in a function-local static, so tests must treat it as read-only.
class MenuPixels : public ::testing::Test {
 protected:
  static const ScenarioResult& Menu640() {
    static const ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo"}});
    return r;
  }
  static const ScenarioResult& Menu1280() {
    static const ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F4"});
    return r;
  }
};

TEST_F(MenuPixels, BoxAndTitleStripAt640x480) {
  const ScenarioResult& r = Menu640();
  ASSERT_TRUE(r.waiting);
  ASSERT_EQ(r.width(), 640);
  // The box includes its corners, (199, 39) to (479, 419); one pixel outside is still the black
  // screen.
  EXPECT_EQ(r.Pixel(199, 39), kLightGrey);
  EXPECT_EQ(r.Pixel(198, 39), kBlack);
  EXPECT_EQ(r.Pixel(199, 38), kBlack);
  EXPECT_EQ(r.Pixel(479, 419), kLightGrey);
  EXPECT_EQ(r.Pixel(480, 419), kBlack);
  EXPECT_EQ(r.Pixel(479, 420), kBlack);
  // The engraved frame: white, grey gap, dark grey top-left, black bottom-right.
  EXPECT_EQ(r.Pixel(300, 40), kWhite);
  EXPECT_EQ(r.Pixel(300, 42), kLightGrey);
  EXPECT_EQ(r.Pixel(300, 43), kDarkGrey);
  EXPECT_EQ(r.Pixel(300, 44), kBlack);
  EXPECT_EQ(r.Pixel(204, 200), kBlack);
  EXPECT_EQ(r.Pixel(475, 200), kBlack);
  // The title strip spans x 300..378 from y 50; the title sits centred in it.
  EXPECT_EQ(r.Pixel(300, 50), kLightBlue);
  EXPECT_EQ(r.Pixel(378, 50), kLightBlue);
  EXPECT_EQ(r.Pixel(299, 50), kLightGrey);
  EXPECT_EQ(r.Pixel(379, 50), kLightGrey);
  EXPECT_EQ(r.Pixel(339, 49), kLightGrey);
  // The search begins at y 46 to stay below the frame's white line at y 40, which would otherwise
  // count as title ink. The expected centre is (300 + 378) / 2 = 339.
  const InkBox title = FindInk(r.frame, 260, 46, 420, 70, kWhite);
  ASSERT_GT(title.count, 0);
  EXPECT_NEAR(title.centre_x(), 339, 2);
  EXPECT_GE(title.min_x, 300);
  EXPECT_LE(title.max_x, 378);
  const InkBox strip = FindInk(r.frame, 260, 46, 420, 70, kLightBlue);
  EXPECT_GE(title.min_y, strip.min_y) << "Auflösung sticks out of its strip";
  EXPECT_LE(title.max_y, strip.max_y) << "Auflösung sticks out of its strip";
}

// A selected button has a dark face and a green key label, and its bevel is dark at the top left
// and light at the bottom right, so it looks pressed in.
TEST_F(MenuPixels, SelectedButtonOneAt640x480) {
  const ScenarioResult& r = Menu640();
  ASSERT_EQ(r.width(), 640);
  EXPECT_EQ(r.Pixel(218, 78), kDarkGrey);
  EXPECT_EQ(r.Pixel(255, 96), kDarkGrey);
  EXPECT_EQ(r.Pixel(216, 85), kBlack);  // inner top-left
  EXPECT_EQ(r.Pixel(230, 76), kBlack);
  EXPECT_EQ(r.Pixel(214, 85), kBlack);  // outer top-left
  EXPECT_EQ(r.Pixel(230, 74), kBlack);
  EXPECT_EQ(r.Pixel(257, 85), kLightGrey);  // inner bottom-right
  EXPECT_EQ(r.Pixel(230, 99), kLightGrey);
  EXPECT_EQ(r.Pixel(259, 85), kWhite);  // outer bottom-right
  EXPECT_EQ(r.Pixel(230, 101), kWhite);
  EXPECT_EQ(r.Pixel(230, 104), kLightGrey);  // the bevel ends 4 pixels out
  // The key label is centred on the face: 218 + 39 / 2 = 237 and 78 + 19 / 2 = 87 in whole pixels.
  const InkBox key = FindInk(r.frame, 218, 78, 256, 97, kGreen);
  ASSERT_GT(key.count, 0);
  EXPECT_NEAR(key.centre_x(), 237, 1.5);
  EXPECT_NEAR(key.centre_y(), 87, 1.5);
  // Starting at x 205 leaves out the frame's black line at 204, and starting at y 103 leaves out
  // the button's bevel.
  const InkBox name = FindInk(r.frame, 205, 103, 269, 120, kBlack);
  ASSERT_GT(name.count, 0);
  EXPECT_NEAR(name.centre_x(), 237, 1.5);
  EXPECT_NEAR(name.centre_y(), 109, 2);
}

TEST_F(MenuPixels, RaisedButtonsAndTheFirstCommandLabelAt640x480) {
  const ScenarioResult& r = Menu640();
  ASSERT_EQ(r.width(), 640);
  // Button 2 (800x600) is raised: light face, white top-left, black bottom-right outer line.
  const int x = 278, y = 78;
  EXPECT_EQ(r.Pixel(x, y), kLightGrey);
  EXPECT_EQ(r.Pixel(x - 2, y + 5), kWhite);
  EXPECT_EQ(r.Pixel(x - 4, y + 5), kDarkGrey);
  EXPECT_EQ(r.Pixel(x + 39, y + 5), kDarkGrey);
  EXPECT_EQ(r.Pixel(x + 41, y + 5), kBlack);
  // Ends at x + 38, the last face column. The bevel starts at x + 39 and has a black outer line
  // that would be taken for label ink.
  const InkBox key = FindInk(r.frame, x, y, x + 38, y + 19, kBlack);
  ASSERT_GT(key.count, 0);
  // "Testbild" starts at (269, 141), left-aligned and centred vertically.
  const InkBox label = FindInk(r.frame, 262, 120, 370, 160, kBlack);
  ASSERT_GT(label.count, 0);
  // The left edge is checked instead of the centre, because for left-aligned text the centre would
  // move with the width of the word.
  EXPECT_NEAR(label.min_x, 269, 2);
  EXPECT_NEAR(label.centre_y(), 141, 3);
}

TEST_F(MenuPixels, BoxAndButtonOneAt1280x1024) {
  const ScenarioResult& r = Menu1280();
  ASSERT_TRUE(r.waiting);
  ASSERT_EQ(r.width(), 1280);
  EXPECT_EQ(r.Pixel(425, 84), kLightGrey);
  EXPECT_EQ(r.Pixel(424, 84), kBlack);
  EXPECT_EQ(r.Pixel(1022, 894), kLightGrey);
  EXPECT_EQ(r.Pixel(1023, 894), kBlack);
  EXPECT_EQ(r.Pixel(1022, 895), kBlack);
  // Button 1 at (466, 167), 84 x 41, raised now that 1280x1024 is selected.
  EXPECT_EQ(r.Pixel(466, 167), kLightGrey);
  EXPECT_EQ(r.Pixel(466, 165), kWhite);
  EXPECT_EQ(r.Pixel(464, 170), kWhite);
  EXPECT_EQ(r.Pixel(549, 170), kDarkGrey);
  EXPECT_EQ(r.Pixel(552, 170), kBlack);
  EXPECT_EQ(r.Pixel(470, 210), kDarkGrey);
  EXPECT_EQ(r.Pixel(470, 212), kBlack);
  const InkBox key = FindInk(r.frame, 466, 167, 548, 207, kBlack);
  ASSERT_GT(key.count, 0);
  EXPECT_NEAR(key.centre_x(), 466 + 42, 1.5);
  EXPECT_NEAR(key.centre_y(), 167 + 20, 1.5);
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// The keys that bring the menu to a mode, and where its box then lies. x1, y1 and x2 are 5, 1 and
// 12 layout units in pixels, which is why y1 and unit are equal in each row.
struct ModeShot {
  const char* keys;
  int16_t mode;
  int x1, y1, x2;  // the menu box
  int unit;        // ScaleToPixels(1.0)
};
const ModeShot kModeShots[] = {
    {"", 2, 199, 39, 479, 39},
    {"F2", 3, 249, 49, 599, 49},
    {"F3", 4, 319, 63, 767, 63},
    {"F4", 6, 425, 84, 1022, 84},
};

// Both ends of the range are included. A range with y1 greater than y2 reads as free of ink, so
// callers must pass the upper row first.
bool ColumnHasInk(const Surface& frame, int x, int y1, int y2, int colour) {
  for (int y = y1; y <= y2; ++y) {
    if (frame.At(x, y) == colour) return true;
  }
  return false;
}

TEST(MenuAtEveryResolution, TitleInsideItsStripAndResolutionNamesApart) {
  for (const ModeShot& m : kModeShots) {
    SCOPED_TRACE(::testing::Message() << "mode " << m.mode);
    const testing::ScenarioResult r =
        testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = m.keys});
    ASSERT_TRUE(r.waiting);
    // At 640x480 this gives rows 45 to 68: 39 + 6 is past the frame lines, and 39 + 39 * 3 / 4
    // ends before button 1's bevel, whose face starts at 78.
    const int top = m.y1 + 6, bottom = m.y1 + m.unit * 3 / 4;  // above the bevels
    const testing::InkBox strip = testing::FindInk(r.frame, m.x1 + 6, top, m.x2 - 6, bottom, 9);
    const testing::InkBox title = testing::FindInk(r.frame, m.x1 + 6, top, m.x2 - 6, bottom, 15);
    ASSERT_GT(title.count, 0);
    // Sideways the strip must show on both sides of the title; vertically the title may reach the
    // strip's first and last row.
    EXPECT_GT(title.min_x, strip.min_x);
    EXPECT_LT(title.max_x, strip.max_x);
    EXPECT_GE(title.min_y, strip.min_y);
    EXPECT_LE(title.max_y, strip.max_y);

    // Between two neighbouring resolution names there is a column without ink.
    const auto b = testing::ButtonsAt(m.mode);
    // The rows that hold the names under the buttons, 102 to 126 at 640x480. They start just below
    // the bevel, whose dark lines would count as ink.
    const int label_top = b[1].y + b[1].height + 5;
    const int label_bottom = b[1].y + m.unit + m.unit / 4;
    for (int i = 1; i < 4; ++i) {
      // Names are centred under their buttons, so the search runs from one button's centre to the
      // next, for instance 237 to 297 for buttons 1 and 2 at 640x480. The first column without
      // black ends it.
      const int from = b[i].x + b[i].width / 2;
      const int to = b[i + 1].x + b[i + 1].width / 2;
      bool gap = false;
      for (int x = from; x <= to && !gap; ++x) {
        gap = !ColumnHasInk(r.frame, x, label_top, label_bottom, 0);
      }
      EXPECT_TRUE(gap) << "names of buttons " << i << " and " << i + 1 << " run together";
    }
  }
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// Each label kind takes its character size from the mode. A label drawn with the sizes below on
// a blank screen of the same mode must give exactly the ink the menu shows at that place.
enum class LabelKind { kResolution, kCommand, kToggle, kTitle };

struct LabelSize {
  int16_t mode;
  LabelKind kind;
  int mult, div;  // the same factor for x and y
};

// One row for each pairing of the four modes with the four label kinds.
const LabelSize kLabelSizes[] = {
    {2, LabelKind::kResolution, 1, 1}, {3, LabelKind::kResolution, 1, 1},
    {4, LabelKind::kResolution, 5, 3}, {6, LabelKind::kResolution, 5, 3},
    {2, LabelKind::kCommand, 5, 9},    {3, LabelKind::kCommand, 3, 4},
    {4, LabelKind::kCommand, 1, 1},    {6, LabelKind::kCommand, 5, 4},
    {2, LabelKind::kToggle, 3, 8},     {3, LabelKind::kToggle, 3, 8},
    {4, LabelKind::kToggle, 1, 2},     {6, LabelKind::kToggle, 1, 2},
    {2, LabelKind::kTitle, 1, 3},      {3, LabelKind::kTitle, 5, 13},
    {4, LabelKind::kTitle, 6, 12},     {6, LabelKind::kTitle, 12, 21},
};

// The menu starts at 640x480, so mode 2 needs no key. A new mode in kLabelSizes needs a case here,
// or the menu is captured at 640x480.
const char* KeysFor(int16_t mode) {
  switch (mode) {
    case 3:
      return "F2";
    case 4:
      return "F3";
    case 6:
      return "F4";
    default:
      return "";
  }
}

// Rectangle to compare, corners included, and the colour that counts as ink in it.
struct Region {
  int x1, y1, x2, y2;
  int colour;
};

// Draws one label as the menu places it, with the given size, and says where only it has ink.
Region DrawReferenceLabel(testing::ProgramRig& rig, const LabelSize& c) {
  Program& p = rig.p;
  GraphicsDevice& gd = rig.gd;
  const auto& b = rig.menu.buttons;
  const auto S = [&p](double v) { return ScaleToPixels(p, v); };
  const int box_x1 = S(5.0), box_y1 = S(1.0), box_x2 = S(12.0);
  gd.SetFillStyle(1, kLightGrey);
  gd.Bar(0, 0, p.layout.screen_max_x, p.layout.screen_max_y);
  gd.SetColor(kBlack);
  switch (c.kind) {
    case LabelKind::kResolution:
      gd.SetTextStyle(kSmallFont, 0, 4);
      gd.SetUserCharSize(c.mult, c.div, c.mult, c.div);
      gd.SetTextJustify(1, 1);
      gd.OutTextXY(b[1].x + S(0.5), b[1].y + S(0.8), "640x480");
      return {box_x1 + 6, b[1].y + b[1].height + 6, (b[1].x + b[2].x) / 2 + S(0.5), b[5].y - 6,
              kBlack};
    case LabelKind::kCommand:
      gd.SetUserCharSize(c.mult, c.div, c.mult, c.div);
      gd.SetTextStyle(p.frame.complex_font_id, 0, 0);
      gd.SetTextJustify(0, 1);
      gd.OutTextXY(b[7].x + S(1.3), b[7].y + S(0.1), Cp437("Farbflächen"));
      // Half a row up and down: the neighbouring labels rise above their buttons.
      return {b[7].x + b[7].width + 6, b[7].y + S(0.1) - S(0.5), box_x2 - 6,
              b[7].y + S(0.1) + S(0.5), kBlack};
    case LabelKind::kToggle:
      gd.SetTextStyle(p.frame.complex_font_id, 0, 4);
      gd.SetUserCharSize(c.mult, c.div, c.mult, c.div);
      gd.SetTextJustify(0, 1);
      gd.OutTextXY(b[12].x + S(0.9), b[12].y + S(0.1), "mit Text");
      return {b[12].x + b[12].width + 6, b[12].y - 4, box_x2 - 6, b[13].y - 6, kBlack};
    case LabelKind::kTitle:
      gd.SetColor(kWhite);
      gd.SetUserCharSize(c.mult, c.div, c.mult, c.div);
      gd.SetTextStyle(p.frame.complex_font_id, 0, 0);
      gd.SetTextJustify(1, 1);
      gd.OutTextXY(box_x1 + (box_x2 - box_x1) / 2, box_y1 + S(0.4), Cp437("Auflösung"));
      return {box_x1 + 6, box_y1 + 6, box_x2 - 6, b[1].y - 6, kWhite};
  }
  return {};
}

TEST(MenuAtEveryResolution, LabelsTakeTheirCharacterSizeFromTheMode) {
  for (const LabelSize& c : kLabelSizes) {
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode << " label kind " << static_cast<int>(c.kind));
    const testing::ScenarioResult menu =
        testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = KeysFor(c.mode)});
    ASSERT_TRUE(menu.waiting);
    testing::ProgramRig rig;
    rig.OpenMenu(c.mode);
    // The region is valid only for this mode's layout, so a fresh rig is opened for each row and
    // the label drawn before the frame is read.
    const Region r = DrawReferenceLabel(rig, c);
    const Surface& reference = *rig.gd.Frame();
    ASSERT_EQ(menu.width(), reference.width());
    int ink = 0, mismatches = 0;
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        const bool expected = reference.At(x, y) == r.colour;
        ink += expected;
        // Counts differences both ways: ink the menu lacks and ink it has too much.
        mismatches += expected != (menu.Pixel(x, y) == r.colour);
      }
    }
    // Without this an empty reference would match an equally empty place in the menu and pass.
    EXPECT_GT(ink, 20);
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace rastex
