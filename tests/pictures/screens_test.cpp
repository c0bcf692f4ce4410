// The screens built from the appended pictures: the text wallpaper, the title screen, and the
// test card over them, run as the user sees them or on a rig for the single operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/text_screen.h"
#include "pcx_fixture.h"
#include "pictures/title_screen.h"
#include "platform/pc/pc.h"
#include "platform/text/cp437.h"
#include "support/program_rig.h"
#include "support/scenario.h"
#include "support/stop.h"
#include "support/temp_dir.h"

namespace rastex::testing {
namespace {

const std::string kTextSamplePath = RASTEX_BINARY_DIR "/generated/text_sample.pcx";
const std::string kTitlePath = RASTEX_BINARY_DIR "/generated/title.pcx";

const DecodedPcx& TextSample() {
  static const DecodedPcx d = DecodePcx(ReadWholeFile(kTextSamplePath));
  return d;
}
const DecodedPcx& TitlePicture() {
  static const DecodedPcx d = DecodePcx(ReadWholeFile(kTitlePath));
  return d;
}

struct Wallpaper {
  int max_x;
  int strip_x;  // where the strip starts; the tiles lie left of it
};

// What the wallpaper shows at (x, y), or -1 where it leaves the screen as it was. Tiles repeat
// picture columns 1..378 from x 2; the strip repeats the first tile from picture column 2.
int WallpaperAt(const Wallpaper& w, int x, int y, bool positive) {
  if (y < 1 || x < 2 || x > w.max_x - 2) return -1;
  const int column = x < w.strip_x ? 1 + (x - 2) % 378 : 2 + (x - w.strip_x);
  const int v = TextSample().rows.at((y - 1) % 108).at(column);
  return positive ? v : 255 - v;
}

ScenarioResult RunRastex(const std::string& keys,
                         std::vector<std::string> switches = {"/v256", "/nologo"}) {
  return RunScenario({.switches = std::move(switches), .keys = keys});
}

void ExpectDacRange(const DacPalette& actual, const DacPalette& expected, int first, int last,
                    const std::string& what) {
  for (int i = first * 3; i < (last + 1) * 3; ++i) {
    ASSERT_EQ(actual.rgb[i], expected.rgb[i]) << what << ": DAC byte " << i;
  }
}

// --- Text screen --------------------------------------------------------------------------

struct TextScreenCase {
  const char* resolution_key;
  int width, height;
  std::vector<int> tile_columns;
  int strip_x, strip_width, last_column;
};

const TextScreenCase kTextScreenCases[] = {
    {"F1", 640, 480, {2}, 380, 258, 637},
    {"F2", 800, 600, {2, 380}, 758, 40, 797},
    {"F3", 1024, 768, {2, 380}, 758, 264, 1021},
    {"F4", 1280, 1024, {2, 380, 758}, 1136, 142, 1277},
};

TEST(TextScreenTest, TilesAndStripCoverTheScreenWithoutSeam) {
  for (const TextScreenCase& c : kTextScreenCases) {
    // The table's own arithmetic: tiles every 378 pixels, the strip up to the last column.
    for (size_t i = 0; i < c.tile_columns.size(); ++i) {
      EXPECT_EQ(c.tile_columns[i], 2 + 378 * static_cast<int>(i));
    }
    EXPECT_EQ(c.strip_x, 2 + 378 * static_cast<int>(c.tile_columns.size()));
    EXPECT_EQ(c.strip_x + c.strip_width - 1, c.last_column);
    const ScenarioResult menu = RunRastex(c.resolution_key);
    for (const bool positive : {false, true}) {
      const std::string keys = std::string(c.resolution_key) + (positive ? " AltP F10" : " F10");
      const ScenarioResult r = RunRastex(keys);
      SCOPED_TRACE(keys);
      ASSERT_TRUE(r.waiting);
      ASSERT_EQ(r.width(), c.width);
      ASSERT_EQ(r.height(), c.height);
      const Wallpaper w{c.width - 1, c.strip_x};
      EXPECT_EQ(c.last_column, w.max_x - 2);
      int wrong = 0;
      for (int y = 0; y < c.height && wrong < 5; ++y) {
        for (int x = 0; x < c.width && wrong < 5; ++x) {
          const int want = WallpaperAt(w, x, y, positive);
          const int got = r.Pixel(x, y);
          if (got != (want < 0 ? 0 : want)) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << got << ", want " << want;
            ++wrong;
          }
        }
      }
      // Registers 0..254 as before the screen, 255 white.
      ExpectDacRange(r.dac, menu.dac, 0, 254, keys);
      EXPECT_EQ(r.Rgb(0, 0), menu.Rgb(0, 0));
      EXPECT_EQ(r.dac.rgb[255 * 3], 63);
      EXPECT_EQ(r.dac.rgb[255 * 3 + 1], 63);
      EXPECT_EQ(r.dac.rgb[255 * 3 + 2], 63);
    }
  }
}

TEST(TextScreenTest, ShowsFor350MsThenAKeyEndsItWithTheMenu) {
  const ScenarioResult shown = RunRastex("F10");
  const ScenarioResult text = RunRastex("F10 Enter");
  const ScenarioResult menu = RunRastex("");
  ASSERT_TRUE(text.waiting);
  EXPECT_GE(shown.virtual_ms - menu.virtual_ms, 350);
  EXPECT_EQ(text.frame.pixels().size(), menu.frame.pixels().size());
  EXPECT_TRUE(std::equal(text.frame.pixels().begin(), text.frame.pixels().end(),
                         menu.frame.pixels().begin()));
}

// --- Title screen -------------------------------------------------------------------------

struct TitleCase {
  int16_t mode;
  int left, top;           // the picture's top-left pixel
  int anchor_x, anchor_y;  // "Testbilder", centred horizontally, top-aligned
};

const TitleCase kTitleCases[] = {
    {2, 0, 0, 319, 259},
    {3, 80, 60, 399, 324},
    {4, 192, 144, 511, 415},
    {6, 320, 272, 681, 553},
};

// The word as the graphics library writes it at the anchor on an empty screen.
Surface ReferenceTitleText(int16_t mode, int x, int y) {
  ProgramRig ref;
  ref.OpenMenu(mode);
  ref.gd.ClearDevice();
  ref.gd.SetColor(255);
  ref.gd.SetTextStyle(ref.p.frame.bold_font_id, 0, 3);
  ref.gd.SetTextJustify(1, 2);
  ref.gd.OutTextXY(x, y, Cp437("Testbilder"));
  return *ref.gd.Frame();
}

TEST(TitleScreenTest, PictureCentredAndTextAtItsAnchor) {
  const DecodedPcx& title = TitlePicture();
  ASSERT_EQ(title.rows.size(), 480u);
  for (const TitleCase& c : kTitleCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    ProgramRig rig;
    rig.OpenMenu(c.mode);
    rig.pc.SetProgramPath(kPictureCarrier);
    EXPECT_EQ(testing::StopOf([&] { ShowTitleScreen(rig.p); }), ProgramStop::Why::kScriptEnded);
    const Surface& frame = rig.host.frame();
    const Surface text = ReferenceTitleText(c.mode, c.anchor_x, c.anchor_y);
    const InkBox ink = FindInk(text, 0, 0, text.width() - 1, text.height() - 1, 255);
    ASSERT_GT(ink.count, 100);
    EXPECT_NEAR(ink.centre_x(), c.anchor_x, 3);
    EXPECT_GE(ink.min_y, c.anchor_y);

    int wrong = 0;
    for (int y = 0; y < frame.height() && wrong < 5; ++y) {
      for (int x = 0; x < frame.width() && wrong < 5; ++x) {
        const bool in_picture = x >= c.left && x < c.left + 640 && y >= c.top && y < c.top + 480;
        const int want = text.At(x, y) == 255 ? 255
                         : in_picture         ? title.rows[y - c.top][x - c.left]
                                              : 0;
        if (frame.At(x, y) != want) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{frame.At(x, y)} << ", want "
                        << want;
          ++wrong;
        }
      }
    }
    for (int i = 0; i < 255 * 3; ++i) {
      ASSERT_EQ(rig.host.dac().rgb[i], title.palette[i] >> 2) << "DAC byte " << i;
    }
    EXPECT_EQ(rig.host.dac().rgb[255 * 3], 63);
  }
}

TEST(TitleScreenTest, StartUpShowsItAndAKeyRestoresThePalette) {
  const ScenarioResult title = RunRastex("", {"/v256"});
  ASSERT_TRUE(title.waiting);
  const DecodedPcx& picture = TitlePicture();
  EXPECT_EQ(title.Pixel(100, 30), picture.rows[30][100]);
  EXPECT_EQ(title.Pixel(320, 450), picture.rows[450][320]);

  const ScenarioResult after = RunRastex("Enter", {"/v256"});
  const ScenarioResult plain = RunRastex("", {"/v256", "/nologo"});
  ASSERT_TRUE(after.waiting);
  ExpectDacRange(after.dac, plain.dac, 0, 254, "after the title screen");
  EXPECT_TRUE(std::equal(after.frame.pixels().begin(), after.frame.pixels().end(),
                         plain.frame.pixels().begin()));

  // Not in 16-colour operation.
  const ScenarioResult sixteen = RunRastex("", {"/v16"});
  const ScenarioResult sixteen_plain = RunRastex("", {"/v16", "/nologo"});
  ASSERT_TRUE(sixteen.waiting);
  EXPECT_TRUE(std::equal(sixteen.frame.pixels().begin(), sixteen.frame.pixels().end(),
                         sixteen_plain.frame.pixels().begin(), sixteen_plain.frame.pixels().end()));

  const ScenarioResult quit = RunRastex("x", {"/v256"});
  EXPECT_FALSE(quit.waiting);
  EXPECT_EQ(quit.exit_code, 0);
  EXPECT_FALSE(quit.graphics_open);
}

TEST(TitleScreenTest, WithoutPicturesOnlyTheWordShowsOnBlack) {
  ProgramRig rig;
  rig.OpenMenu(2);
  rig.pc.SetProgramPath((testing::PrivateTempDir() / "no_program_file").string());
  EXPECT_EQ(testing::StopOf([&] { ShowTitleScreen(rig.p); }), ProgramStop::Why::kScriptEnded);
  const Surface text = ReferenceTitleText(2, 319, 259);
  EXPECT_TRUE(
      std::equal(text.pixels().begin(), text.pixels().end(), rig.host.frame().pixels().begin()));
  for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(rig.host.dac().rgb[i], 0) << "DAC byte " << i;
  EXPECT_EQ(rig.host.dac().rgb[255 * 3], 63);
}

// A program file whose picture breaks off inside its header stops the run in the middle of the
// reading: the DAC then shows what the picture is drawn under.
TEST(PictureScreensTest, PaletteIsBlackWhileThePictureIsRead) {
  PcxFields f;
  Bytes header = PcxHeader(f);
  header.resize(60);
  struct Case {
    const char* name;
    Bytes file;
    void (*show)(Program&);
  };
  const Case cases[] = {
      {"title", Concat({Bytes(14457, 0x55), header}), [](Program& p) { ShowTitleScreen(p); }},
      {"text", header, [](Program& p) { DrawTextScreen(p, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.OpenMenu(2);
    rig.pc.SetProgramPath(WriteTempFile(std::string(c.name) + "_cut.exe", c.file));
    const DacPalette before = rig.pc.Video().Dac();
    ASSERT_NE(before.rgb[15 * 3], 0) << "the palette must not be black to begin with";
    int code = -1;
    try {
      c.show(rig.p);
    } catch (const ProgramStop& h) {
      if (!h.halted()) throw;
      code = h.code;
    }
    EXPECT_EQ(code, 100);
    const DacPalette& during = rig.pc.Video().Dac();
    for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(during.rgb[i], 0) << "DAC byte " << i;
  }
}

// --- Test card ----------------------------------------------------------------------------

struct Rect {
  int x1, y1, x2, y2;
};

void ExpectFilled(const ScenarioResult& r, const Rect& rect, int colour, const std::string& what) {
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int x = rect.x1; x <= rect.x2; ++x) {
      if (r.Pixel(x, y) != colour) {
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << r.Pixel(x, y) << ", want "
                      << colour;
        return;
      }
    }
  }
}

struct CircleAt {
  int x, y, radius;
};

// Every pixel the graphics library sets for these circles has the line colour on the card.
void ExpectCircles(const ScenarioResult& r, int16_t mode, const std::vector<CircleAt>& circles,
                   int colour) {
  ProgramRig ref;
  ref.OpenMenu(mode);
  ref.gd.ClearDevice();
  ref.gd.SetColor(1);
  for (const CircleAt& c : circles) ref.gd.Circle(c.x, c.y, c.radius);
  const Surface& s = *ref.gd.Frame();
  int checked = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.At(x, y) != 1) continue;
      ++checked;
      if (r.Pixel(x, y) != colour) {
        ADD_FAILURE() << "circle pixel " << x << "," << y << " is " << r.Pixel(x, y);
        return;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

struct Variant {
  const char* keys;
  bool with_text, positive;
};

constexpr Variant kVariants[] = {
    {"F5", false, false},
    {"AltT F5", true, false},
    {"AltP F5", false, true},
    {"AltT AltP F5", true, true},
};

TEST(TestCardTest, PinnedPositionsAt640x480) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.keys);
    const ScenarioResult r = RunRastex(v.keys);
    ASSERT_TRUE(r.waiting);
    ASSERT_EQ(r.width(), 640);
    const int line = v.positive ? 0 : 15;
    const int background = v.positive ? 15 : 0;

    ExpectCircles(r, 2,
                  {{319, 239, 199},
                   {319, 239, 39},
                   {79, 79, 39},
                   {559, 79, 39},
                   {79, 399, 39},
                   {559, 399, 39}},
                  line);
    // Wedge corners in the line colour; inside, the fill has wiped the grid line x 239 between
    // two fan lines; the fans' XOR turns the outline where they start.
    for (const auto& [x, y] : {std::pair{199, 197}, {199, 281}, {439, 197}, {439, 281}}) {
      EXPECT_EQ(r.Pixel(x, y), line) << "wedge corner " << x << "," << y;
    }
    EXPECT_EQ(r.Pixel(239, 215), background);
    EXPECT_EQ(r.Pixel(199, 199), line);
    EXPECT_EQ(r.Pixel(199, 200), 15 - line);
    EXPECT_EQ(r.Pixel(205, 239), 15) << "centre cross";

    // Edge bars, block and inner squares only in negative mode: the grid line y 159 through the
    // left upper bar shows where they are missing.
    const std::vector<Rect> edge_bars = {
        {2, 79, 22, 199},     {2, 279, 22, 399},    {23, 199, 139, 279},  {79, 2, 199, 22},
        {279, 2, 359, 22},    {439, 2, 559, 22},    {617, 79, 637, 199},  {617, 279, 637, 399},
        {79, 457, 199, 477},  {279, 457, 359, 477}, {439, 457, 559, 477}, {200, 159, 220, 179},
        {200, 300, 220, 319}, {420, 160, 438, 179}, {420, 300, 439, 319},
    };
    if (!v.positive) {
      for (const Rect& b : edge_bars) ExpectFilled(r, b, 15, "edge bar");
    }
    EXPECT_EQ(r.Pixel(12, 159), v.positive ? 0 : 15);

    // Colour bars, the same in every variant; a later upper bar covers the shared column.
    ExpectFilled(r, {239, 159, 278, 182}, 9, "light blue");
    ExpectFilled(r, {279, 159, 318, 182}, 10, "light green");
    ExpectFilled(r, {319, 159, 358, 182}, 12, "light red");
    ExpectFilled(r, {359, 159, 399, 182}, 14, "yellow");
    ExpectFilled(r, {239, 296, 279, 318}, 11, "light cyan");
    ExpectFilled(r, {359, 296, 399, 318}, 13, "light magenta");
    EXPECT_NE(r.Pixel(400, 170), 14);
    EXPECT_NE(r.Pixel(300, 183), 10);

    // Where no other layer reaches, the wallpaper or the plain background shows.
    const Wallpaper w{639, 380};
    for (int y = 81; y <= 117; ++y) {
      for (int x = 24; x <= 37; ++x) {
        const int want = v.with_text ? WallpaperAt(w, x, y, v.positive) : background;
        ASSERT_EQ(r.Pixel(x, y), want) << "background at " << x << "," << y;
      }
    }
  }
}

TEST(TestCardTest, PinnedPositionsAt1280x1024) {
  for (const Variant& v : kVariants) {
    const std::string keys = std::string("F4 ") + v.keys;
    SCOPED_TRACE(keys);
    const ScenarioResult r = RunRastex(keys);
    ASSERT_TRUE(r.waiting);
    ASSERT_EQ(r.width(), 1280);
    const int line = v.positive ? 0 : 15;

    ExpectCircles(r, 6,
                  {{640, 511, 425},
                   {640, 511, 84},
                   {171, 170, 84},
                   {1109, 170, 84},
                   {171, 852, 84},
                   {1109, 852, 84}},
                  line);
    EXPECT_EQ(r.Pixel(382, 425), line) << "left wedge";
    EXPECT_EQ(r.Pixel(382, 597), line) << "left wedge";
    // Edge bars, the left block and the inner squares, each with its own offsets in this mode.
    const std::vector<Rect> edge_bars = {
        {2, 255, 22, 425},      {23, 426, 296, 595},     {2, 596, 22, 766},
        {257, 2, 426, 22},      {556, 2, 724, 22},       {854, 2, 1023, 22},
        {1257, 255, 1277, 425}, {1257, 596, 1277, 766},  {256, 1001, 426, 1021},
        {556, 1001, 724, 1021}, {854, 1001, 1023, 1021}, {385, 342, 427, 383},
        {385, 639, 427, 681},   {853, 341, 893, 381},    {853, 639, 894, 681},
    };
    if (!v.positive) {
      for (const Rect& b : edge_bars) ExpectFilled(r, b, 15, "edge bar");
    }
    EXPECT_EQ(r.Pixel(100, 426), v.positive ? 0 : 15) << "grid line through the left block";

    // The left fan starts one column inside the wedge, at y S(5) + k for k = 1, 11, ..., 171;
    // between its starts that column keeps the wedge's fill.
    const int fill = v.positive ? 15 : 0;
    for (int y = 426; y <= 596; ++y) {
      EXPECT_EQ(r.Pixel(383, y), (y - 426) % 10 == 0 ? 15 - fill : fill) << "left fan, y " << y;
    }

    ExpectFilled(r, {470, 342, 554, 366}, 9, "light blue");
    ExpectFilled(r, {555, 342, 639, 366}, 10, "light green");
    ExpectFilled(r, {640, 342, 724, 366}, 12, "light red");
    ExpectFilled(r, {725, 342, 809, 366}, 14, "yellow");
    ExpectFilled(r, {468, 659, 554, 681}, 11, "light cyan");
    ExpectFilled(r, {723, 659, 809, 681}, 13, "light magenta");
    EXPECT_NE(r.Pixel(469, 350), 9);
    EXPECT_NE(r.Pixel(810, 350), 14);
  }
}

// The left fan's lines start on the wedge's outline, and XOR turns the outline's pixel there
// black: the first and last start show where k begins (2 at 800x600, else 1) and ends (S(2)).
TEST(TestCardTest, FansStartAndEndPerResolution) {
  struct Case {
    const char* keys;
    int x;            // the left wedge's outline, S(5)
    int first, last;  // S(5) + k for the first and the last pass
  };
  const Case cases[] = {
      {"F5", 199, 200, 278},
      {"F2 F5", 249, 251, 347},
      {"F3 F5", 319, 320, 446},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScenarioResult r = RunRastex(c.keys);
    ASSERT_TRUE(r.waiting);
    EXPECT_EQ(r.Pixel(c.x, c.first - 1), 15);
    EXPECT_EQ(r.Pixel(c.x, c.first), 0);
    EXPECT_EQ(r.Pixel(c.x, c.first + 1), 15);
    EXPECT_EQ(r.Pixel(c.x, c.last), 0);
    EXPECT_EQ(r.Pixel(c.x, c.last + 1), 15);
    EXPECT_EQ(r.Pixel(c.x, c.last + 6), 15) << "one pass too many";
  }
}

}  // namespace
}  // namespace rastex::testing
