// Font calibration: the sizes the program asks for must give texts that fit its layouts in
// every resolution (menu titles, button and name labels, the manual's longest lines).
#include "graph_fixture.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

struct ModeGeometry {
  int mode;  // of the 256-colour driver
  int width, height;
  double unit;  // layout unit in pixels
  UserCharSize title;
  UserCharSize command;
  UserCharSize toggle;
  UserCharSize resolution;
  int key_size;  // bitmap size of the key labels
  UserCharSize body;
  int window_x1, window_y1, window_x2_inset, window_y2_inset;
};

// clang-format off
const std::vector<ModeGeometry>& Modes() {
  static const std::vector<ModeGeometry> modes = {
      {.mode = 2, .width = 640, .height = 480, .unit = 40.0,
       .title = {1, 3, 1, 3}, .command = {5, 9, 5, 9}, .toggle = {3, 8, 3, 8},
       .resolution = {1, 1, 1, 1}, .key_size = 1, .body = {1, 3, 3, 8},
       .window_x1 = 5, .window_y1 = 5, .window_x2_inset = 5, .window_y2_inset = 5},
      {.mode = 3, .width = 800, .height = 600, .unit = 50.0,
       .title = {5, 13, 5, 13}, .command = {3, 4, 3, 4}, .toggle = {3, 8, 3, 8},
       .resolution = {1, 1, 1, 1}, .key_size = 1, .body = {5, 12, 6, 13},
       .window_x1 = 10, .window_y1 = 10, .window_x2_inset = 10, .window_y2_inset = 5},
      {.mode = 4, .width = 1024, .height = 768, .unit = 64.0,
       .title = {6, 12, 6, 12}, .command = {1, 1, 1, 1}, .toggle = {1, 2, 1, 2},
       .resolution = {5, 3, 5, 3}, .key_size = 2, .body = {6, 12, 7, 12},
       .window_x1 = 22, .window_y1 = 22, .window_x2_inset = 22, .window_y2_inset = 22},
      {.mode = 6, .width = 1280, .height = 1024, .unit = 1023.0 / 12,
       .title = {12, 21, 12, 21}, .command = {5, 4, 5, 4}, .toggle = {1, 2, 1, 2},
       .resolution = {5, 3, 5, 3}, .key_size = 2, .body = {13, 21, 14, 21},
       .window_x1 = 50, .window_y1 = 50, .window_x2_inset = 50, .window_y2_inset = 50},
  };
  return modes;
}
// clang-format on

int S(const ModeGeometry& g, double v) {
  const int t = static_cast<int>(v * g.unit);
  return t > 0 ? t - 1 : t;
}

// The manual's longest lines, as the information page writes them.
const std::vector<std::string>& ManualLines() {
  static const std::vector<std::string> lines = {
      Cp437(" stellt das Bild auf größte Abmessungen bei gleichzeitig geringsten Verzerrungen "
            "ein. Bei den Gitterlinien"),
      Cp437(" ACHTUNG FALLE! Schlechte Grafikkarten (alte,billige Modelle) können den besten "
            "Monitor unscharf wirken"),
      Cp437(" Das eigentliche Testbild gibt vor allem Auskunft über die Bildschärfe eines "
            "Geräts,hier vergleicht man"),
      Cp437(" Das Moirébild zeigt die Wechselwirkung von Elektronenstrahl und Loch- bzw. "
            "Streifenmaske. Moiré läßt"),
  };
  return lines;
}

class CalibrationTest : public DeviceTest {
 protected:
  void OpenMode(const ModeGeometry& g) {
    card_ = FakeVideoCard();
    const int d256 = RegisterLinked();
    Open(d256, g.mode);
    ASSERT_EQ(gd_.GetMaxX(), g.width - 1);
  }
  void UseComplex(const UserCharSize& u) {
    gd_.SetUserCharSize(u.mult_x, u.div_x, u.mult_y, u.div_y);
    gd_.SetTextStyle(fonts_.complex, 0, 0);
  }
};

TEST_F(CalibrationTest, MenuTitleAtSixForty) {
  OpenMode(Modes()[0]);
  UseComplex({1, 3, 1, 3});
  EXPECT_LE(gd_.TextWidth(Cp437("Auflösung")), 78) << "the title strip is 79 px wide";
  EXPECT_NEAR(gd_.TextHeight(Cp437("Auflösung")), 10, 1);
}

// Box titles stand in a strip 2 units wide, from a little below the box top to th below it.
TEST_F(CalibrationTest, BoxTitlesFitTheirStripInEveryMode) {
  const std::vector<std::string> titles = {Cp437("Auflösung"), "Anleitung", "RASTEX", "VESA-INFO"};
  for (const ModeGeometry& g : Modes()) {
    SCOPED_TRACE(g.width);
    OpenMode(g);
    UseComplex(g.title);
    gd_.SetTextJustify(1, 1);
    const int y1 = S(g, 1.0);
    const int th = gd_.TextHeight(titles[0]);
    const int strip_top = y1 + S(g, 0.31);
    const int strip_bottom = y1 + S(g, 0.36) + th;
    for (const std::string& t : titles) {
      SCOPED_TRACE(t);
      EXPECT_LE(gd_.TextWidth(t), 2 * S(g, 1.0));
      gd_.ClearDevice();
      gd_.OutTextXY(g.width / 2, y1 + S(g, 0.4), t);
      const Box b = InkBox();
      EXPECT_GE(b.y1, strip_top - 1);
      EXPECT_LE(b.y2, strip_bottom);
    }
  }
}

// Name labels right of the buttons end before the box frame, or before the button that shares
// their row.
TEST_F(CalibrationTest, MenuLabelsFitBesideTheirButtons) {
  for (const ModeGeometry& g : Modes()) {
    SCOPED_TRACE(g.width);
    OpenMode(g);
    const int ox = S(g, 5.0);
    const int frame = S(g, 12.0) - 5;
    const int command_x = ox + S(g, 0.5) + S(g, 1.3);
    UseComplex(g.command);
    for (const char* label :
         {"Testbild", "Gitter", "Farbflächen", "Pumpbild", "Moirébild", "Text"}) {
      EXPECT_LE(command_x + gd_.TextWidth(Cp437(label)), frame) << label;
    }
    // "Info" shares its row with the exit button and its bevel (4 px); "Ende" follows that one.
    EXPECT_LT(command_x + gd_.TextWidth("Info"), ox + S(g, 3.8) - 4);
    EXPECT_LE(ox + S(g, 3.8) + S(g, 1.3) + gd_.TextWidth("Ende"), frame);
    EXPECT_LT(gd_.TextHeight(Cp437("Farbflächen")), S(g, 1.0)) << "rows are one unit apart";

    UseComplex(g.toggle);
    for (const char* label : {"mit Text", "pos./neg."}) {
      EXPECT_LE(ox + S(g, 4.5) + S(g, 0.9) + gd_.TextWidth(label), frame) << label;
    }

    // Resolution names stand centred under buttons 1.5 units apart: neighbours must not meet,
    // and the last one ends inside the frame.
    gd_.SetTextStyle(kSmallFont, 0, 4);
    gd_.SetUserCharSize(g.resolution.mult_x, g.resolution.div_x, g.resolution.mult_y,
                        g.resolution.div_y);
    const std::array<const char*, 4> names = {"640x480", "800x600", "1024x768", "1280x1024"};
    const std::array<double, 4> at = {0.5, 2.0, 3.5, 5.0};
    std::array<int, 4> centre{};
    for (int i = 0; i < 4; ++i) centre[i] = ox + S(g, at[i]) + S(g, 0.5);
    for (int i = 0; i + 1 < 4; ++i) {
      const int gap = (centre[i + 1] - gd_.TextWidth(names[i + 1]) / 2) -
                      (centre[i] + gd_.TextWidth(names[i]) / 2);
      EXPECT_GE(gap, 2) << names[i] << " and " << names[i + 1];
    }
    EXPECT_LE(centre[3] + gd_.TextWidth(names[3]) / 2, frame);
  }
}

// Key labels are drawn centred on their faces and must stay on them.
TEST_F(CalibrationTest, KeyLabelsStayOnTheirFaces) {
  struct Key {
    const char* label;
    bool small;  // Small font size 4 on a small face; else the bitmap font on a full face
  };
  const std::vector<Key> keys = {{"F1", false},  {"F10", false}, {"F11", false}, {"X", false},
                                 {"AltT", true}, {"AltP", true}, {"<-", true},   {"->", true}};
  for (const ModeGeometry& g : Modes()) {
    SCOPED_TRACE(g.width);
    OpenMode(g);
    for (const Key& k : keys) {
      SCOPED_TRACE(k.label);
      const int w = k.small ? S(g, 0.7) : S(g, 1.0);
      const int h = k.small ? S(g, 0.5) / 2 : S(g, 0.5);
      const int x = 100, y = 100;
      gd_.ClearDevice();
      gd_.SetTextStyle(k.small ? kSmallFont : kDefaultFont, 0, k.small ? 4 : g.key_size);
      gd_.SetTextJustify(1, 1);
      gd_.OutTextXY(x + w / 2, y + h / 2, k.label);
      const Box b = InkBox();
      ASSERT_FALSE(b.empty());
      EXPECT_GE(b.x1, x);
      EXPECT_LE(b.x2, x + w);
      EXPECT_GE(b.y1, y);
      EXPECT_LE(b.y2, y + h);
    }
  }
}

// The manual page: the longest lines fit the text window from column 1, and its 32 rows fit.
TEST_F(CalibrationTest, ManualLinesFitTheTextWindow) {
  for (const ModeGeometry& g : Modes()) {
    SCOPED_TRACE(g.width);
    OpenMode(g);
    UseComplex(g.body);
    const int window_w = g.width - g.window_x1 - g.window_x2_inset;
    const int window_h = g.height - g.window_y1 - g.window_y2_inset;
    const int cell_w = gd_.TextWidth("M");
    const int cell_h = gd_.TextHeight("H");
    for (const std::string& line : ManualLines()) {
      EXPECT_LE(cell_w + gd_.TextWidth(line), window_w) << Utf8FromCp437(line);
    }
    const int rows = (g.height - 1 - 2 * cell_h) / cell_h;
    EXPECT_GE(rows, 32);
    EXPECT_LE(32 * cell_h, window_h);
  }
}

}  // namespace
}  // namespace rastex
