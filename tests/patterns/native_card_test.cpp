// The test card at a display's own size, wide, tall and very wide: strips and edge bars that
// keep their share of the unit, corner circles as far from both edges of their corner, the
// fine detail repeated towards the edges where the screen runs far past the composition, and
// the menu's labels apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/layout.h"
#include "patterns/detail_fields.h"
#include "patterns/test_card.h"
#include "support/shot_process.h"
#include "support/sized_canvas.h"
#include "support/temp_dir.h"

namespace rastex::testing {
namespace {

struct NativeSize {
  Size size;
  int unit;    // the layout's, for the record
  int copies;  // of the detail fields towards the edges
};

const NativeSize kSizes[] = {
    {{1920, 1080}, 90, 0},  {{3840, 2160}, 180, 0}, {{1080, 1920}, 67, 2},
    {{3440, 1440}, 120, 0}, {{5120, 1440}, 120, 2},
};

class NativeCardTest : public ::testing::TestWithParam<NativeSize> {
 protected:
  NativeCardTest() : c_(GetParam().size) {
    ComputeLayout(c_.p());
    DrawTestCard(c_.p());
  }
  int Unit() { return static_cast<int>(c_.p().layout.layout_unit); }
  SizedCanvas c_;
};

TEST_P(NativeCardTest, StripsAndEdgeBarsKeepTheirShareOfTheUnit) {
  ASSERT_EQ(Unit(), GetParam().unit);
  const double u = Unit();
  // At 640x480 (unit 40) the strips are 24 pixels high, the edge bars 21 wide, 2 from the edge.
  const std::array<FieldArea, 6> bars = ColourBars(c_.p());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bars[i].y2 - bars[i].y1 + 1, u * 24 / 40, 1) << "top strip " << i;
  }
  for (int i = 4; i < 6; ++i) {
    EXPECT_NEAR(bars[i].y2 - bars[i].y1 + 2, u * 24 / 40, 1) << "bottom strip " << i;
  }
  const std::array<FieldArea, 15> edge = EdgeBarAreas(c_.p());
  const int max_x = c_.width() - 1, max_y = c_.height() - 1;
  struct Bar {
    int index;
    int thickness, offset;  // across the bar, and from its edge
  };
  const Bar checked[] = {
      {0, edge[0].x2 - edge[0].x1 + 1, edge[0].x1},          // left
      {3, edge[3].y2 - edge[3].y1 + 1, edge[3].y1},          // top
      {6, edge[6].x2 - edge[6].x1 + 1, max_x - edge[6].x2},  // right
      {8, edge[8].y2 - edge[8].y1 + 1, max_y - edge[8].y2},  // bottom
  };
  for (const Bar& b : checked) {
    SCOPED_TRACE(b.index);
    EXPECT_NEAR(b.thickness, u * 21 / 40, 1);
    EXPECT_NEAR(b.offset, u * 2 / 40, 1);
    const FieldArea& a = edge[b.index];
    EXPECT_TRUE(Uniform(c_, {a.x1, a.y1, a.x2, a.y2}, 15)) << "drawn white";
  }
  EXPECT_EQ(c_.At(bars[0].x1 + 1, bars[0].y2), 9) << "the first strip, light blue, drawn";
  EXPECT_NE(c_.At(bars[0].x1 + 1, bars[0].y2 + 1), 9);
}

TEST_P(NativeCardTest, CornerCirclesAreAsFarFromBothEdgesOfTheirCorner) {
  const std::array<CardCircle, 6> circles = CardCircles(c_.p());
  const int max_x = c_.width() - 1, max_y = c_.height() - 1;
  for (int k = 2; k < 6; ++k) {
    SCOPED_TRACE(k);
    const CardCircle& o = circles[k];
    const int from_side = k % 2 == 0 ? o.x : max_x - o.x;
    const int from_end = k < 4 ? o.y : max_y - o.y;
    EXPECT_NEAR(from_side, from_end, 1);
    EXPECT_GT(from_side - o.radius, EdgeBarBand(c_.p()).far) << "clear of the edge bars";
    // Drawn there: the circle crosses the row of its centre a radius to the side.
    const int ring = c_.At(o.x + o.radius, o.y) | c_.At(o.x + o.radius - 1, o.y) |
                     c_.At(o.x + o.radius + 1, o.y);
    EXPECT_NE(ring, 0);
  }
}

TEST_P(NativeCardTest, DetailFieldsRepeatTowardsTheEdgesOfVeryWideAndTallScreens) {
  const std::vector<std::array<FieldArea, 3>> copies = RepeatedDetailAreas(c_.p());
  ASSERT_EQ(static_cast<int>(copies.size()), GetParam().copies);
  const std::array<FieldArea, 5> centre = CentralBlockAreas(c_.p());
  const auto apart = [](const FieldArea& a, const FieldArea& b) {
    return a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1;
  };
  for (const auto& copy : copies) {
    for (int f = 0; f < 3; ++f) {
      const FieldArea& a = copy[f];
      const FieldArea& orig = centre[f];
      // The same field, moved whole units along one axis.
      EXPECT_EQ(a.x2 - a.x1, orig.x2 - orig.x1);
      EXPECT_EQ(a.y2 - a.y1, orig.y2 - orig.y1);
      EXPECT_EQ((a.x1 - orig.x1) % Unit(), 0);
      EXPECT_EQ((a.y1 - orig.y1) % Unit(), 0);
      EXPECT_TRUE(a.x1 == orig.x1 || a.y1 == orig.y1);
      for (const FieldArea& c : centre) EXPECT_TRUE(apart(a, c));
      for (const FieldArea& e : EdgeBarAreas(c_.p())) EXPECT_TRUE(apart(a, e));
      EXPECT_GE(a.x1, 0);
      EXPECT_LE(a.x2, c_.width() - 1);
    }
    // Drawn: the copy's grating strip starts with the same bars as the centre's, pixel for
    // pixel (its fill patterns further on keep to the screen's 8-pixel grid instead).
    const FieldArea& strip = copy[0];
    const FieldArea& orig = centre[0];
    for (int y = 0; y <= strip.y2 - strip.y1; ++y) {
      for (int x = 0; x < Unit() / 2; ++x) {
        ASSERT_EQ(c_.At(strip.x1 + x, strip.y1 + y), c_.At(orig.x1 + x, orig.y1 + y))
            << x << ", " << y;
      }
    }
    EXPECT_EQ(c_.At(strip.x1, strip.y1 + 1), 15);
    EXPECT_EQ(c_.At(strip.x1 + 4, strip.y1 + 1), 0);
  }
  if (copies.size() == 2) {
    const bool across = copies[0][0].y1 == centre[0].y1;
    const int d0 = across ? copies[0][0].x1 - centre[0].x1 : copies[0][0].y1 - centre[0].y1;
    const int d1 = across ? copies[1][0].x1 - centre[0].x1 : copies[1][0].y1 - centre[0].y1;
    EXPECT_LT(d0 * d1, 0) << "one each way";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NativeCardTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<NativeSize>& info) {
                           return std::to_string(info.param.size.width) + "_" +
                                  std::to_string(info.param.size.height);
                         });

struct TextBox {
  int x1, y1, x2, y2;
  std::string text;
  int Letter() const { return (x2 - x1 + 1) / std::max<int>(1, text.size()); }
};

// The texts of the screen rastex-shot ends on, from its --texts lines.
std::vector<TextBox> ShotTexts(const std::vector<std::string>& args) {
  const ShotProcess r = RunShotProcess(args, PrivateTempDir().string());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<TextBox> boxes;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, in;
    TextBox b;
    int vx1, vy1, vx2, vy2;
    if (!(words >> word) || word != "text") continue;
    words >> b.x1 >> b.y1 >> b.x2 >> b.y2 >> in >> vx1 >> vy1 >> vx2 >> vy2;
    std::getline(words >> std::ws, b.text);
    boxes.push_back(b);
  }
  return boxes;
}

// Between two boxes side by side, the gap across; stacked, the gap up and down.
int Gap(const TextBox& a, const TextBox& b) {
  const int across = std::max(b.x1 - a.x2, a.x1 - b.x2) - 1;
  const int down = std::max(b.y1 - a.y2, a.y1 - b.y2) - 1;
  return std::max(across, down);
}

TEST(NativeMenuTest, NoTwoLabelsCloserThanALetter) {
  for (const NativeSize& s : kSizes) {
    const std::string size = std::to_string(s.size.width) + "x" + std::to_string(s.size.height);
    SCOPED_TRACE(size);
    const std::vector<TextBox> texts =
        ShotTexts({"--display", size, "--keys", "F12", "--texts", "/v256", "/nologo"});
    ASSERT_GT(texts.size(), 20u) << "the menu's labels";
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const TextBox& a = texts[i];
        const TextBox& b = texts[j];
        const int letter = std::min(a.Letter(), b.Letter());
        EXPECT_GE(Gap(a, b), letter) << "\"" << a.text << "\" and \"" << b.text << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace rastex::testing
