/*
 * Pins the spectrum's colour ramps, the palette registers they fill and the bars drawn with them,
 * from a single ramp value up to the two bars on the test card. The bar tests read colour numbers
 * from the frame, not DAC values, so they load no palette first. They draw on a fresh
 * PatternCanvas, which lets them expect colour 0 around a bar.
 */
#include "patterns/spectrum.h"

#include <gtest/gtest.h>

#include "frame/layout.h"
#include "pattern_canvas.h"
#include "patterns/detail_fields.h"

namespace rastex::testing {
namespace {

TEST(NextRampValueTest, PeaksHoldSixtyTwoAndTheCounterAdvances) {
  struct Case {
    int16_t n;
    int16_t period;
    int16_t want;
  };
  // The peak lies half a period in: 91 of 182 and 100 of 200, while 215 is two and a half periods
  // of 86.
  const Case cases[] = {
      {0, 200, 0},     // the start of every ramp
      {91, 182, 62},   // red peak: the sine is exactly 1, 63 would be one too many
      {100, 200, 62},  // green peak
      {215, 86, 62},   // second red ramp at its peak (5/2 of the period)
      {15, 182, 16},   // where red starts
      {198, 200, 1},   // the last green value, held from register 241 on
  };
  for (const Case& c : cases) {
    // The call advances the counter it is given, so it gets a copy and the table's n stays
    // available for the check against n + 1.
    int16_t n = c.n;
    EXPECT_EQ(NextRampValue(n, c.period), c.want) << "n " << c.n << " period " << c.period;
    EXPECT_EQ(n, c.n + 1);
  }
}

TEST(LoadSpectrumPaletteTest, SampleRegistersAndUntouchedOnes) {
  PatternCanvas canvas(2);
  VideoCard& card = canvas.program().pc.Video();
  // Marks in the registers the spectrum must leave alone.
  for (int i = 0; i < 16; ++i) card.SetDacRegister(i, i, 63 - i, i / 2);
  card.SetDacRegister(255, 7, 8, 9);

  LoadSpectrumPalette(canvas.program());

  struct Sample {
    int reg;
    int red, green, blue;
  };
  // Red is 16 at register 16 and 62 at register 92, the ramp values for n = 15 and n = 91 above,
  // so the red counter runs one behind the register. From 241 to 254 green holds at 1 while blue
  // goes on falling.
  const Sample samples[] = {
      {16, 16, 0, 0},   {41, 40, 0, 0},   {44, 42, 1, 0},   {92, 62, 44, 0},  {142, 40, 62, 0},
      {169, 15, 57, 0}, {181, 2, 51, 25}, {182, 0, 50, 27}, {200, 0, 38, 55}, {210, 0, 30, 62},
      {211, 5, 29, 62}, {240, 17, 1, 40}, {241, 17, 1, 38}, {245, 17, 1, 31}, {254, 16, 1, 12},
  };
  const DacPalette& dac = card.Dac();
  for (const Sample& s : samples) {
    const uint8_t* e = dac.Entry(s.reg);
    EXPECT_EQ(e[0], s.red) << "register " << s.reg;
    EXPECT_EQ(e[1], s.green) << "register " << s.reg;
    EXPECT_EQ(e[2], s.blue) << "register " << s.reg;
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dac.Entry(i)[0], i) << "register " << i;
    EXPECT_EQ(dac.Entry(i)[1], 63 - i) << "register " << i;
    EXPECT_EQ(dac.Entry(i)[2], i / 2) << "register " << i;
  }
  EXPECT_EQ(dac.Entry(255)[0], 7);
  EXPECT_EQ(dac.Entry(255)[1], 8);
  EXPECT_EQ(dac.Entry(255)[2], 9);
}

TEST(DrawSpectrumBarTest, ColoursRunEvenlyFromSixteenTo254) {
  struct Case {
    int n;
    std::vector<int> first;               // colours of the first lines
    std::vector<std::pair<int, int>> at;  // (line, colour)
  };
  const Case cases[] = {
      {318, {16, 16, 17, 18, 18, 19, 20, 21}, {{318, 254}}},
      {158, {16, 17, 19, 20, 22, 23, 25, 26}, {{158, 254}}},
      // 238 * j passes 16 bits from j = 138 on.
      {680, {16, 16, 16}, {{138, 64}, {679, 253}, {680, 254}}},
  };
  for (const Case& c : cases) {
    // The longest bar ends at x = 690, past the right edge of 640x480, hence the 1280-wide mode.
    PatternCanvas canvas(6);
    DrawSpectrumBar(canvas.program(), 10, 20, 10 + c.n, 25, 0);
    for (size_t j = 0; j < c.first.size(); ++j) {
      EXPECT_EQ(canvas.At(10 + j, 20), c.first[j]) << "n " << c.n << " line " << j;
      EXPECT_EQ(canvas.At(10 + j, 25), c.first[j]) << "n " << c.n << " line " << j;
    }
    for (auto [j, colour] : c.at) EXPECT_EQ(canvas.At(10 + j, 22), colour) << "n " << c.n;
    EXPECT_EQ(canvas.At(9, 22), 0);
    EXPECT_EQ(canvas.At(11 + c.n, 22), 0);
    EXPECT_EQ(canvas.At(10, 26), 0);
    // Drawing leaves the colour of the last line selected in the device.
    EXPECT_EQ(canvas.gd().GetColor(), 254);
  }
}

TEST(DrawSpectrumBarTest, VerticalBarChangesColourDownwards) {
  PatternCanvas canvas(2);
  // 208 - 50 is 158 again, so the lines start with 16, 17, 19 as in the horizontal case of that
  // extent; direction 1 makes them rows instead of columns.
  DrawSpectrumBar(canvas.program(), 100, 50, 120, 208, 1);
  EXPECT_EQ(canvas.At(100, 50), 16);
  EXPECT_EQ(canvas.At(120, 51), 17);
  EXPECT_EQ(canvas.At(110, 52), 19);
  EXPECT_EQ(canvas.At(110, 208), 254);
  EXPECT_EQ(canvas.At(121, 100), 0);
  EXPECT_EQ(canvas.At(110, 209), 0);
}

TEST(DrawSpectrumBarTest, OtherDirectionsAndEmptyExtentsDrawSafely) {
  PatternCanvas canvas(2);
  // Only directions 0 and 1 stand for a bar here; 2 must leave the frame at colour 0.
  DrawSpectrumBar(canvas.program(), 10, 10, 50, 50, 2);
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, 60, 60));
  // A bar of one line: only its first colour, no division by zero.
  DrawSpectrumBar(canvas.program(), 70, 10, 70, 40, 0);
  EXPECT_TRUE(Filled(canvas, 16, 70, 10, 70, 40));
  EXPECT_EQ(canvas.At(71, 20), 0);
}

// The test card's two bars: first and last line of each at its stated place.
struct BarPlace {
  // Corners are inclusive: x2 and y2 name the last line painted, not the one after it.
  Resolution res;
  int h_x1, h_y1, h_x2, h_y2;  // horizontal bar
  int v_x1, v_y1, v_x2, v_y2;  // vertical bar
};

class CardSpectrumBarsTest : public ::testing::TestWithParam<BarPlace> {};

TEST_P(CardSpectrumBarsTest, BarsSitAtTheirPlaces) {
  const BarPlace& b = GetParam();
  PatternCanvas canvas(b.res.mode);
  canvas.gd().SetColor(15);
  DrawCentralBlock(canvas.program());
  EXPECT_TRUE(Filled(canvas, 16, b.h_x1, b.h_y1, b.h_x1, b.h_y2));
  EXPECT_TRUE(Filled(canvas, 254, b.h_x2, b.h_y1, b.h_x2, b.h_y2));
  EXPECT_NE(canvas.At(b.h_x1 - 1, b.h_y1), 16);
  EXPECT_NE(canvas.At(b.h_x2 + 1, b.h_y2), 254);
  // Along its long sides a bar must border on colours 0 to 15; one row too many would put 16 or
  // 254 here.
  EXPECT_LT(canvas.At(b.h_x1, b.h_y1 - 1), 16);
  EXPECT_LT(canvas.At(b.h_x2, b.h_y2 + 1), 16);
  EXPECT_TRUE(Filled(canvas, 16, b.v_x1, b.v_y1, b.v_x2, b.v_y1));
  EXPECT_TRUE(Filled(canvas, 254, b.v_x1, b.v_y2, b.v_x2, b.v_y2));
  EXPECT_LT(canvas.At(b.v_x1 - 1, b.v_y1), 16);
  EXPECT_LT(canvas.At(b.v_x2 + 1, b.v_y2), 16);
  EXPECT_LT(canvas.At(b.v_x1, b.v_y1 - 1), 16);
  EXPECT_LT(canvas.At(b.v_x2, b.v_y2 + 1), 16);
}

INSTANTIATE_TEST_SUITE_P(
    FourResolutions, CardSpectrumBarsTest,
    ::testing::Values(BarPlace{kResolutions[0], 160, 320, 478, 358, 560, 160, 598, 318},
                      BarPlace{kResolutions[1], 200, 400, 598, 448, 700, 200, 748, 398},
                      BarPlace{kResolutions[2], 256, 512, 766, 574, 896, 256, 958, 510},
                      BarPlace{kResolutions[3], 299, 683, 979, 766, 1110, 342, 1193, 681}),
    [](const ::testing::TestParamInfo<BarPlace>& info) {
      // ResolutionName takes a Resolution parameter, so the same swap is done here for BarPlace:
      // 640x480 becomes 640_480.
      std::string name = info.param.res.name;
      for (char& c : name) c = c == 'x' ? '_' : c;
      return name;
    });

TEST(CardSpectrumBarsSixteenColourTest, LeaveBarsAndPaletteAlone) {
  // The meaning of a mode number depends on the driver: with 256 colours, 3 is 800x600.
  PatternCanvas canvas(3, Depth::k16);  // 640x480 with the 16-colour driver
  // This has to be a copy, since a reference would follow the card and compare equal to itself
  // whatever was written.
  const DacPalette before = canvas.program().pc.Video().Dac();
  canvas.gd().SetColor(15);
  DrawCentralBlock(canvas.program());
  EXPECT_EQ(canvas.program().pc.Video().Dac(), before);
  // These are the places the two bars take at 640x480 with 256 colours.
  EXPECT_TRUE(Filled(canvas, 0, 160, 320, 478, 358));
  EXPECT_TRUE(Filled(canvas, 0, 560, 160, 598, 318));
}

}  // namespace
}  // namespace rastex::testing
