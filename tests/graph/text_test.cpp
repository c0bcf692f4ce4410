// Text: justification, sizes, the current position, and the composed letters of every font.
#include <algorithm>

#include "graph_fixture.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

class TextTest : public DeviceTest {
 protected:
  void SetUp() override {
    const int d256 = RegisterLinked();
    Open(d256, 2);
  }

  struct Style {
    const char* name;
    int font;  // -1 Complex, -2 Small, -3 Bold, else the number
    int size;
    UserCharSize user;  // applied when size is 0
  };
  void Apply(const Style& s) {
    const int font = s.font == -1   ? fonts_.complex
                     : s.font == -2 ? fonts_.small
                     : s.font == -3 ? fonts_.bold
                                    : s.font;
    gd_.SetTextStyle(font, 0, s.size);
    if (s.size == 0) gd_.SetUserCharSize(s.user.mult_x, s.user.div_x, s.user.mult_y, s.user.div_y);
  }
  static std::vector<Style> Styles() {
    return {
        {"bitmap 1", kDefaultFont, 1, {}},
        {"bitmap 3", kDefaultFont, 3, {}},
        {"complex 4", -1, 4, {}},
        {"complex 1/3", -1, 0, {1, 3, 1, 3}},
        {"complex 1/3 3/8", -1, 0, {1, 3, 3, 8}},
        {"small 4", -2, 4, {}},
        {"small 7", -2, 7, {}},
        {"bold 3", -3, 3, {}},
    };
  }
};

// "HÜgH" spans the whole text box: Ü reaches the top of the line and g its bottom. Where the
// ink sits for left/top justification shows where the box is; every other justification must
// move exactly that ink by the box's width and height (halved for centring).
TEST_F(TextTest, JustificationMovesTheTextBoxAroundThePoint) {
  const std::string text = Cp437("HÜgH");
  struct Case {
    int horiz, vert;
  };
  for (const Style& s : Styles()) {
    Apply(s);
    const int w = gd_.TextWidth(text);
    const int h = gd_.TextHeight(text);
    gd_.ClearDevice();
    gd_.SetTextJustify(0, 2);
    gd_.OutTextXY(320, 240, text);
    const Box home = InkBox();
    SCOPED_TRACE(s.name);
    ASSERT_FALSE(home.empty());
    EXPECT_GE(home.x1, 320);
    EXPECT_LE(home.x2, 320 + w);
    EXPECT_NEAR(home.y1, 240, 1.0) << "top of the box at the point";
    EXPECT_NEAR(home.y2, 240 + h - 1, 1.0) << "box as high as TextHeight";
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{0, 0}, Case{2, 2}, Case{1, 0}}) {
      SCOPED_TRACE(std::to_string(c.horiz) + "," + std::to_string(c.vert));
      gd_.ClearDevice();
      gd_.SetTextJustify(c.horiz, c.vert);
      gd_.OutTextXY(320, 240, text);
      const Box b = InkBox();
      const int dx = c.horiz == 0 ? 0 : c.horiz == 1 ? -w / 2 : -w;
      const int dy = c.vert == 2 ? 0 : c.vert == 1 ? -h / 2 : -(h - 1);
      EXPECT_NEAR(b.x1, home.x1 + dx, 1.0);
      EXPECT_NEAR(b.x2, home.x2 + dx, 1.0);
      EXPECT_NEAR(b.y1, home.y1 + dy, 1.0);
      EXPECT_NEAR(b.y2, home.y2 + dy, 1.0);
    }
  }
}

// The box an observer is told of is where the ink is, for every font, justification and
// direction: a layout check over the boxes sees what the screen shows.
TEST_F(TextTest, TheObserverIsToldTheBoxTheInkFills) {
  struct Recorder : TextObserver {
    std::vector<DrawnText> drawn;
    int clears = 0;
    void Drawn(const DrawnText& t) override { drawn.push_back(t); }
    void Covered(int x1, int y1, int x2, int y2) override {
      clears += x1 == 0 && y1 == 0 && x2 == gd_max_x && y2 == gd_max_y;
    }
    int gd_max_x = 0, gd_max_y = 0;
  } recorder;
  gd_.SetTextObserver(&recorder);
  recorder.gd_max_x = gd_.Frame()->width() - 1;
  recorder.gd_max_y = gd_.Frame()->height() - 1;
  const std::string text = Cp437("HÜgH");
  for (const Style& s : Styles()) {
    for (int direction : {0, 1}) {
      for (int horiz : {0, 1, 2}) {
        for (int vert : {0, 1, 2}) {
          SCOPED_TRACE(std::string(s.name) + " dir " + std::to_string(direction) + " justify " +
                       std::to_string(horiz) + "," + std::to_string(vert));
          Apply(s);
          const TextSettingsType t = gd_.GetTextSettings();
          gd_.SetTextStyle(t.font, direction, t.char_size);
          gd_.SetTextJustify(horiz, vert);
          gd_.ClearDevice();
          recorder.drawn.clear();
          gd_.OutTextXY(320, 240, text);
          ASSERT_EQ(recorder.drawn.size(), 1u);
          const DrawnText& d = recorder.drawn[0];
          EXPECT_EQ(d.cp437, text);
          const int along = direction == 0 ? d.x2 - d.x1 + 1 : d.y2 - d.y1 + 1;
          const int across = direction == 0 ? d.y2 - d.y1 + 1 : d.x2 - d.x1 + 1;
          EXPECT_EQ(along, gd_.TextWidth(text));
          EXPECT_EQ(across, gd_.TextHeight(text));
          const Box ink = InkBox();
          ASSERT_FALSE(ink.empty());
          EXPECT_GE(ink.x1, d.x1 - 1);
          EXPECT_GE(ink.y1, d.y1 - 1);
          EXPECT_LE(ink.x2, d.x2 + 1);
          EXPECT_LE(ink.y2, d.y2 + 1);
        }
      }
    }
  }
  EXPECT_EQ(recorder.clears, static_cast<int>(Styles().size()) * 18);
  gd_.SetTextObserver(nullptr);
}

TEST_F(TextTest, OutTextAdvancesOnlyWhenLeftJustified) {
  gd_.SetTextStyle(fonts_.complex, 0, 4);
  for (int horiz : {0, 1, 2}) {
    SCOPED_TRACE(horiz);
    gd_.SetTextJustify(horiz, 2);
    gd_.MoveTo(10, 20);
    gd_.OutText("AB");
    EXPECT_EQ(gd_.GetX(), horiz == 0 ? 10 + gd_.TextWidth("AB") : 10);
    EXPECT_EQ(gd_.GetY(), 20);
  }
  // Successive OutText calls continue on the same baseline without overlap.
  gd_.SetTextJustify(0, 2);
  gd_.MoveTo(0, 0);
  gd_.OutText("I");
  const int after_first = gd_.GetX();
  gd_.OutText("I");
  EXPECT_EQ(gd_.GetX(), 2 * after_first);
}

TEST_F(TextTest, UserCharSizeTakesEffectAtOnce) {
  const std::string text = Cp437("Farbflächen");
  gd_.SetTextStyle(fonts_.complex, 0, 4);
  const int natural = gd_.TextWidth(text);
  const int natural_h = gd_.TextHeight(text);
  gd_.SetUserCharSize(1, 2, 1, 3);  // no SetTextStyle in between
  EXPECT_NEAR(gd_.TextWidth(text), natural / 2, 1);
  EXPECT_NEAR(gd_.TextHeight(text), natural_h / 3, 1);
  EXPECT_EQ(gd_.GetTextSettings().char_size, 0);
  gd_.SetTextStyle(fonts_.complex, 0, 0);  // size 0 keeps the user factors
  EXPECT_NEAR(gd_.TextWidth(text), natural / 2, 1);
  gd_.SetTextStyle(fonts_.complex, 0, 8);  // a size replaces them: twice the natural size
  EXPECT_NEAR(gd_.TextWidth(text), 2 * natural, 1);
  gd_.SetUserCharSize(1, 1, 1, 1);
  EXPECT_EQ(gd_.TextWidth(text), natural);
}

TEST_F(TextTest, BitmapFontDrawsEachDotAsKByKBlock) {
  gd_.SetTextJustify(0, 2);
  gd_.SetTextStyle(kDefaultFont, 0, 1);
  EXPECT_EQ(gd_.TextWidth("abc"), 24);
  EXPECT_EQ(gd_.TextHeight("abc"), 8);
  gd_.OutTextXY(0, 0, Cp437("Ä"));
  std::array<std::array<int, 8>, 8> dots{};
  int ink = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ink += dots[y][x] = gd_.GetPixel(x, y) != 0;
  }
  EXPECT_GT(ink, 8);
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    gd_.ClearDevice();
    gd_.SetTextStyle(kDefaultFont, 0, k);
    EXPECT_EQ(gd_.TextWidth("abc"), 24 * k);
    EXPECT_EQ(gd_.TextHeight("abc"), 8 * k);
    gd_.OutTextXY(100, 100, Cp437("Ä"));
    for (int y = 0; y < 8 * k; ++y) {
      for (int x = 0; x < 8 * k; ++x) {
        ASSERT_EQ(gd_.GetPixel(100 + x, 100 + y) != 0, dots[y / k][x / k] != 0) << x << "," << y;
      }
    }
  }
}

// Every character of the code page has a shape in the 8x8 face but the three that are blank by
// nature (no character, space, no-break space): a text with any of them shows it.
TEST_F(TextTest, TheBitmapFaceLeavesNoCharacterBlank) {
  const std::array<uint8_t, 2048>& face = BitmapFont8x8();
  for (int c = 0; c < 256; ++c) {
    const bool blank = std::all_of(face.begin() + c * 8, face.begin() + c * 8 + 8,
                                   [](uint8_t row) { return row == 0; });
    EXPECT_EQ(blank, c == 0x00 || c == 0x20 || c == 0xFF) << "code " << c;
  }
}

// Every font shows the letters the program writes that ASCII lacks: the composed ones keep
// their base letter and add marks above it.
TEST_F(TextTest, ComposedLettersShowBaseAndAccent) {
  struct Letter {
    const char* utf8;
    char base;
  };
  const std::vector<Letter> letters = {{"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"Ä", 'A'},
                                       {"Ö", 'O'}, {"Ü", 'U'}, {"é", 'e'}};
  gd_.SetTextJustify(0, 2);
  for (const Style& s : Styles()) {
    Apply(s);
    for (const Letter& l : letters) {
      SCOPED_TRACE(std::string(s.name) + " " + l.utf8);
      gd_.ClearDevice();
      gd_.OutTextXY(10, 10, std::string(1, l.base));
      const Box base = InkBox();
      std::vector<std::pair<int, int>> base_ink;
      for (int y = base.y1; y <= base.y2; ++y) {
        for (int x = base.x1; x <= base.x2; ++x) {
          if (gd_.GetPixel(x, y) != 0) base_ink.emplace_back(x, y);
        }
      }
      gd_.ClearDevice();
      gd_.OutTextXY(10, 10, Cp437(l.utf8));
      const Box composed = InkBox();
      if (s.font != kDefaultFont) {
        EXPECT_LT(composed.y1, base.y1) << "accent above the letter";
        for (auto [x, y] : base_ink) EXPECT_NE(gd_.GetPixel(x, y), 0) << x << "," << y;
        if (l.base >= 'a' && s.size != 0) {
          // At a face's own sizes the marks over a small letter stand clear of it, also in the
          // Small face at a third of a unit per pixel: a blank row between them, or the dots
          // of an u merge with its stems into a box. (Scaled far down by user factors, the
          // line height leaves no room for that row.)
          bool blank_row = false;
          for (int y = composed.y1 + 1; y < base.y1 && !blank_row; ++y) {
            bool ink = false;
            for (int x = composed.x1; x <= composed.x2; ++x) ink |= gd_.GetPixel(x, y) != 0;
            blank_row = !ink;
          }
          EXPECT_TRUE(blank_row) << "accent clear of the letter";
        }
      } else {
        // The 8x8 face draws its capitals smaller under the accent, within the same cell.
        EXPECT_LE(composed.y1, base.y1);
        int differing = 0;
        for (auto [x, y] : base_ink) differing += gd_.GetPixel(x, y) == 0;
        for (int y = composed.y1; y <= composed.y2; ++y) {
          for (int x = composed.x1; x <= composed.x2; ++x) {
            differing += gd_.GetPixel(x, y) != 0 && std::find(base_ink.begin(), base_ink.end(),
                                                              std::pair{x, y}) == base_ink.end();
          }
        }
        EXPECT_GT(differing, 0);
      }
    }
    // Sharp s: drawn, with an ascender, and unlike the letters it might be confused with.
    gd_.ClearDevice();
    gd_.OutTextXY(10, 10, Cp437("ß"));
    const Box sharp = InkBox();
    ASSERT_FALSE(sharp.empty()) << s.name;
    gd_.ClearDevice();
    gd_.OutTextXY(10, 10, "s");
    EXPECT_LT(sharp.y1, InkBox().y1) << s.name;
  }
}

TEST_F(TextTest, VerticalTextRunsUpwards) {
  gd_.SetTextJustify(0, 2);
  gd_.SetTextStyle(fonts_.complex, 1, 4);
  gd_.MoveTo(300, 400);
  gd_.OutText("Vertical");
  const Box b = InkBox();
  EXPECT_GT(b.y2 - b.y1, 3 * (b.x2 - b.x1));
  EXPECT_LE(b.y2, 401);
  EXPECT_EQ(gd_.GetY(), 400 - gd_.TextWidth("Vertical"));
  EXPECT_EQ(gd_.GetX(), 300);
}

}  // namespace
}  // namespace rastex
