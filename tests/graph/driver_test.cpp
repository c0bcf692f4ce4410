// Driver installation, registration, detection and mode setting; result codes and messages.
#include <set>

#include "graph_fixture.h"
#include "platform/video/default_palette.h"

namespace rastex {
namespace {

// Each code may stand here only once: the test below puts every message into one set, so a code
// listed twice would be reported as a duplicate message.
constexpr std::array<int, 16> kAllCodes = {
    grOk,        grNoInitGraph, grNotDetected,    grFileNotFound,  grInvalidDriver, grNoLoadMem,
    grNoScanMem, grNoFloodMem,  grFontNotFound,   grNoFontMem,     grInvalidMode,   grError,
    grIOerror,   grInvalidFont, grInvalidFontNum, grInvalidVersion};

TEST_F(DeviceTest, EveryResultCodeHasItsOwnMessage) {
  std::set<std::string> seen;
  for (int code : kAllCodes) {
    const std::string msg = gd_.GraphErrorMsg(code);
    EXPECT_FALSE(msg.empty()) << code;
    // insert() gives false in its second member when the string is already there, so this one call
    // both records the message and tests it.
    EXPECT_TRUE(seen.insert(msg).second) << "duplicate message for " << code;
  }
  // A number that is no result code must still yield some text, so a caller can print whatever it
  // holds.
  EXPECT_FALSE(gd_.GraphErrorMsg(-99).empty());
}

// The device is never opened here: a refused setting leaves its code, the first read of
// GraphResult returns and clears it, and the second read finds grOk.
TEST_F(DeviceTest, GraphResultReportsOnceThenResets) {
  gd_.SetTextStyle(7, 0, 1);  // nothing registered under 7
  EXPECT_EQ(gd_.GraphResult(), grFontNotFound);
  EXPECT_EQ(gd_.GraphResult(), grOk);
  // The settings name the default font and not the refused number 7.
  EXPECT_EQ(gd_.GetTextSettings().font, kDefaultFont);
}

TEST_F(DeviceTest, BothDriversOpenEveryModeOfTheirTables) {
  struct ModeCase {
    bool svga256;
    int mode;
    int width, height;
  };
  // The two drivers number their modes differently: 640x480 is mode 2 with 256 colours but mode 3
  // with 16, so a mode number means nothing without its driver.
  const std::vector<ModeCase> cases = {
      {true, 0, 320, 200},   {true, 1, 640, 400},    {true, 2, 640, 480},   {true, 3, 800, 600},
      {true, 4, 1024, 768},  {true, 5, 640, 350},    {true, 6, 1280, 1024}, {false, 0, 320, 200},
      {false, 1, 640, 200},  {false, 2, 640, 350},   {false, 3, 640, 480},  {false, 4, 800, 600},
      {false, 5, 1024, 768}, {false, 6, 1280, 1024},
  };
  const int d256 = RegisterLinked();
  // RegisterLinked has already installed this name, so the call adds nothing and only looks up the
  // number of the existing entry.
  const int d16 = gd_.InstallUserDriver("SVGA16M", nullptr);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // InitGraph takes both values by reference and may write to them, hence fresh copies on each
    // pass.
    int driver = c.svga256 ? d256 : d16;
    int mode = c.mode;
    // There is no CloseGraph between passes, so from the second case on this also covers opening a
    // mode while another is still open.
    gd_.InitGraph(driver, mode, "");
    ASSERT_EQ(gd_.GraphResult(), grOk);
    EXPECT_EQ(driver, c.svga256 ? d256 : d16);
    EXPECT_EQ(mode, c.mode);
    // The maximum is the last coordinate, not the size: a width of 320 gives 319.
    EXPECT_EQ(gd_.GetMaxX(), c.width - 1);
    EXPECT_EQ(gd_.GetMaxY(), c.height - 1);
    EXPECT_EQ(gd_.GetMaxColor(), c.svga256 ? 255 : 15);
  }
}

TEST_F(DeviceTest, UnknownModeFailsAndLeavesGraphicsClosed) {
  const int d256 = RegisterLinked();
  // Starting from an open mode shows that a refused InitGraph closes what was open before and
  // takes its frame away.
  Open(d256, 2);
  for (int bad_mode : {7, -1, 100}) {
    int driver = d256;
    int mode = bad_mode;
    gd_.InitGraph(driver, mode, "");
    EXPECT_EQ(gd_.GraphResult(), grInvalidMode);
    EXPECT_FALSE(gd_.IsGraphicsOpen());
    EXPECT_EQ(gd_.Frame(), nullptr);
  }
  // The single switch counted is the one made by Open above.
  EXPECT_EQ(card_.mode_switches(), 1) << "a refused mode never reaches the card";
}

TEST_F(DeviceTest, RefusedSizeFailsWithTheCardsReason) {
  const int d256 = RegisterLinked();
  card_.Refuse(1280, 1024, "the display shows at most 1024x768");
  int driver = d256;
  int mode = 6;
  gd_.InitGraph(driver, mode, "");
  // Kept in a variable because reading the result clears it, and the code is needed again for both
  // message checks.
  const int result = gd_.GraphResult();
  EXPECT_LT(result, 0);
  EXPECT_FALSE(gd_.IsGraphicsOpen());
  EXPECT_NE(gd_.GraphErrorMsg(result).find("the display shows at most 1024x768"), std::string::npos)
      << gd_.GraphErrorMsg(result);
  // A later success forgets the reason.
  mode = 2;
  gd_.InitGraph(driver, mode, "");
  ASSERT_EQ(gd_.GraphResult(), grOk);
  // The same code is asked about as before, so the card's reason must belong to the last InitGraph
  // and not to the code.
  EXPECT_EQ(gd_.GraphErrorMsg(result).find("1024x768"), std::string::npos);
}

TEST_F(DeviceTest, UnknownDriverNumbersFail) {
  RegisterLinked();
  for (int bad : {int{kCga}, int{kVga}, 13, 99, -3}) {
    int driver = bad;
    // Mode 2 exists in both linked drivers, so only the driver number can be the cause of the
    // failure.
    int mode = 2;
    gd_.InitGraph(driver, mode, "");
    EXPECT_EQ(gd_.GraphResult(), grInvalidDriver) << bad;
    EXPECT_FALSE(gd_.IsGraphicsOpen());
  }
}

TEST_F(DeviceTest, DriverImageIsFiledUnderTheInstalledUpperCaseName) {
  // Before installation there is no entry to file the image under.
  EXPECT_LT(gd_.RegisterDriverImage(LinkedSvga256Driver()), 0);
  // The refusal is reported twice, as a negative return value and as a pending result code.
  EXPECT_NE(gd_.GraphResult(), grOk);
  const int d256 = gd_.InstallUserDriver("Svga256m", nullptr);
  const int d16 = gd_.InstallUserDriver("svga16M", nullptr);
  EXPECT_GT(d256, kVga);
  EXPECT_NE(d256, d16);
  EXPECT_EQ(gd_.InstallUserDriver("SVGA256M", nullptr), d256) << "same name, same entry";
  EXPECT_GE(gd_.RegisterDriverImage(LinkedSvga256Driver()), 0);
  EXPECT_GE(gd_.RegisterDriverImage(LinkedSvga16Driver()), 0);
  // Mode 3 is 640x480 in the 16-colour table but 800x600 in the 256-colour one, so the two checks
  // below show that each image was filed under its own name.
  Open(d16, 3);
  EXPECT_EQ(gd_.GetMaxColor(), 15);
  EXPECT_EQ(gd_.GetMaxX(), 639);
}

// Installing only reserves a number for a name. Opening it without an image gives grFileNotFound,
// unlike a number that was never installed, which gives grInvalidDriver.
TEST_F(DeviceTest, InstalledDriverWithoutImageCannotOpen) {
  const int d256 = gd_.InstallUserDriver("Svga256m", nullptr);
  int driver = d256;
  int mode = 2;
  gd_.InitGraph(driver, mode, "");
  EXPECT_EQ(gd_.GraphResult(), grFileNotFound);
  EXPECT_FALSE(gd_.IsGraphicsOpen());
}

// Detection tries the installed drivers in installation order and opens the first that accepts,
// in the mode its function returns; the written-back driver value lies below the installed
// numbers and reopens the same driver.
TEST_F(DeviceTest, AutoDetectionFollowsInstallationOrder) {
  struct DetectCase {
    // What each detection function returns: a mode number accepts, a negative code declines.
    int answer256, answer16;
    int max_color;  // of the chosen driver; 0 when none accepts
  };
  const std::vector<DetectCase> cases = {
      {2, 2, 255},
      {grError, 2, 15},
      {grError, grError, 0},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer256) + "/" + std::to_string(c.answer16));
    // Each case needs its own device, since drivers installed in one pass would otherwise still be
    // there, with their old functions, in the next.
    FakeVideoCard card;
    GraphicsDevice gd(card);
    std::vector<std::string> calls;
    const int d256 = gd.InstallUserDriver("Svga256m", [&] {
      calls.push_back("256");
      return c.answer256;
    });
    const int d16 = gd.InstallUserDriver("Svga16m", [&] {
      calls.push_back("16");
      return c.answer16;
    });
    gd.RegisterDriverImage(LinkedSvga256Driver());
    gd.RegisterDriverImage(LinkedSvga16Driver());
    int driver = kDetect;
    // Deliberately not 2, the mode the functions return, so that the check for 2 below proves the
    // value was written back.
    int mode = 4;
    gd.InitGraph(driver, mode, "");
    const int result = gd.GraphResult();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "256");
    if (c.max_color == 0) {
      EXPECT_LT(result, 0);
      EXPECT_FALSE(gd.IsGraphicsOpen());
      EXPECT_EQ(calls.size(), 2u);
      continue;
    }
    ASSERT_EQ(result, grOk);
    // The first driver to accept ends the search: {2, 2} makes one call, {grError, 2} makes two.
    EXPECT_EQ(calls.size(), c.answer256 >= 0 ? 1u : 2u);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(gd.GetMaxColor(), c.max_color);
    // Being below both installed numbers, the written-back value cannot be mistaken for either of
    // them, yet it must still identify the chosen driver for the reopening below.
    EXPECT_LT(driver, d256);
    EXPECT_LT(driver, d16);
    EXPECT_GT(driver, 0);

    // Reopen with the written-back value, as a resolution change does.
    gd.CloseGraph();
    int again = driver;
    // 800x600 is mode 3 of the 256-colour driver and mode 4 of the 16-colour one, so both cases
    // expect a maximum x of 799.
    int new_mode = c.max_color == 255 ? 3 : 4;
    gd.InitGraph(again, new_mode, "");
    ASSERT_EQ(gd.GraphResult(), grOk);
    EXPECT_EQ(again, driver);
    EXPECT_EQ(gd.GetMaxColor(), c.max_color);
    EXPECT_EQ(gd.GetMaxX(), 799);
  }
}

TEST_F(DeviceTest, DetectGraphReportsVgaHighMode) {
  // Neither -1 is a possible answer, so both arguments are seen to be written. No driver is
  // installed on this device.
  int driver = -1;
  int mode = -1;
  gd_.DetectGraph(driver, mode);
  EXPECT_EQ(driver, kVga);
  EXPECT_EQ(mode, 2);
}

TEST_F(DeviceTest, InitGraphResetsTheDrawingState) {
  const int d256 = RegisterLinked();
  Open(d256, 2);
  // The ratio is read before anything is changed, as the reference for the one found after
  // reopening.
  int xasp0, yasp0;
  gd_.GetAspectRatio(xasp0, yasp0);
  gd_.SetAspectRatio(1, 1);
  gd_.SetViewPort(10, 10, 20, 20, false);
  gd_.SetColor(3);
  gd_.SetLineStyle(1, 0, 3);
  gd_.SetWriteMode(1);
  gd_.SetFillStyle(8, 4);
  gd_.SetTextStyle(fonts_.complex, 1, 0);
  gd_.SetUserCharSize(1, 3, 1, 3);
  gd_.SetTextJustify(1, 1);
  gd_.MoveTo(5, 6);
  gd_.CloseGraph();
  // Another mode than the first, so the viewport must come from the new size, 800x600, and not
  // from the old frame.
  Open(d256, 3);
  int xasp, yasp;
  gd_.GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, xasp0);
  EXPECT_EQ(yasp, yasp0);
  EXPECT_NE(xasp, yasp) << "the driver's own ratio, not the 1:1 set before";
  const ViewPortType v = gd_.GetViewSettings();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, 799);
  EXPECT_EQ(v.y2, 599);
  EXPECT_TRUE(v.clip);
  EXPECT_EQ(gd_.GetColor(), 15);
  EXPECT_EQ(gd_.GetLineSettings().line_style, 0);
  EXPECT_EQ(gd_.GetLineSettings().thickness, 1);
  EXPECT_EQ(gd_.GetFillSettings().pattern, 1);
  const TextSettingsType t = gd_.GetTextSettings();
  EXPECT_EQ(t.font, kDefaultFont);
  EXPECT_EQ(t.direction, 0);
  EXPECT_EQ(t.char_size, 1);
  EXPECT_EQ(t.horiz, 0);
  EXPECT_EQ(t.vert, 2);
  EXPECT_EQ(gd_.GetX(), 0);
  EXPECT_EQ(gd_.GetY(), 0);
  gd_.Line(0, 0, 10, 0);  // copy mode again: drawn in white over black
  EXPECT_EQ(gd_.GetPixel(5, 0), 15);
}

TEST_F(DeviceTest, DefaultPalettesGiveTheStandardColours) {
  struct Colour {
    int index;
    uint8_t r, g, b;
  };
  // Components are six-bit DAC values from 0 to 63: 21 is a third of full intensity and 42 two
  // thirds.
  const std::vector<Colour> standard = {{0, 0, 0, 0},     {2, 0, 42, 0},   {7, 42, 42, 42},
                                        {8, 21, 21, 21},  {9, 21, 21, 63}, {10, 21, 63, 21},
                                        {12, 63, 21, 21}, {15, 63, 63, 63}};
  const int d256 = RegisterLinked();
  const int d16 = gd_.InstallUserDriver("Svga16m", nullptr);
  // Both drivers must put these colours at the same DAC entries, so one table of indices serves
  // for both.
  for (int driver : {d256, d16}) {
    SCOPED_TRACE(driver);
    Open(driver, 2);
    for (const Colour& c : standard) {
      const uint8_t* e = card_.Dac().Entry(c.index);
      EXPECT_EQ(e[0], c.r) << c.index;
      EXPECT_EQ(e[1], c.g) << c.index;
      EXPECT_EQ(e[2], c.b) << c.index;
    }
  }
  // The 256-colour palette: a grey ramp from black to white, then full-intensity blue at 32.
  const DacPalette vga = DefaultVgaPalette();
  EXPECT_EQ(vga.Entry(16)[0], 0);
  EXPECT_EQ(vga.Entry(31)[1], 63);
  EXPECT_EQ(vga.Entry(32)[2], 63);
  EXPECT_EQ(vga.Entry(32)[0], 0);
  EXPECT_EQ(vga.Entry(40)[0], 63);  // red after a third of the wheel
}

TEST_F(DeviceTest, SetRgbPaletteWritesSixBitValuesIntoTheDac) {
  const int d256 = RegisterLinked();
  Open(d256, 2);
  // 63 is the largest six-bit value and 255 the last entry; the values must arrive in the DAC
  // unscaled.
  gd_.SetRGBPalette(255, 63, 63, 63);
  gd_.SetRGBPalette(100, 1, 2, 3);
  EXPECT_EQ(card_.Dac().Entry(255)[1], 63);
  EXPECT_EQ(card_.Dac().Entry(100)[0], 1);
  EXPECT_EQ(card_.Dac().Entry(100)[2], 3);
}

TEST_F(DeviceTest, CloseGraphDoesNothingWhenClosed) {
  gd_.CloseGraph();
  // Nothing has been opened yet, so closing must not send the card to text mode.
  EXPECT_EQ(card_.text_mode_calls(), 0);
  const int d256 = RegisterLinked();
  Open(d256, 2);
  gd_.CloseGraph();
  gd_.CloseGraph();
  // Of the three CloseGraph calls so far only the second found graphics open, so text mode was set
  // once.
  EXPECT_EQ(card_.text_mode_calls(), 1);
  EXPECT_FALSE(gd_.IsGraphicsOpen());
  // Drawing while closed is ignored rather than touching a frame that is gone.
  gd_.Line(0, 0, 10, 10);
  gd_.Bar(0, 0, 10, 10);
  gd_.OutTextXY(0, 0, "x");
  // Both the line and the bar would have covered (1, 1); with no frame, GetPixel answers 0.
  EXPECT_EQ(gd_.GetPixel(1, 1), 0);
}

TEST_F(DeviceTest, FontRegistrationGivesFixedNumbersAndRejectsBadImages) {
  EXPECT_EQ(gd_.RegisterFontImage(LinkedSmallFont()), kSmallFont);
  const int complex = gd_.RegisterFontImage(LinkedComplexFont());
  const int bold = gd_.RegisterFontImage(LinkedBoldFont());
  EXPECT_GT(complex, 0);
  EXPECT_GT(bold, 0);
  EXPECT_NE(complex, bold);
  EXPECT_NE(complex, kSmallFont);
  // A second registration of the same font returns the number it already has, so numbers that
  // callers keep stay valid.
  EXPECT_EQ(gd_.RegisterFontImage(LinkedComplexFont()), complex) << "registering twice";

  // The images are altered as copies, one field each, so each refusal has a single cause: missing
  // glyphs give grInvalidFont, an unknown number grInvalidFontNum.
  FontImage no_glyphs = LinkedComplexFont();
  no_glyphs.glyphs = {};
  EXPECT_EQ(gd_.RegisterFontImage(no_glyphs), grInvalidFont);
  FontImage bad_number = LinkedComplexFont();
  bad_number.number = 42;
  EXPECT_EQ(gd_.RegisterFontImage(bad_number), grInvalidFontNum);
}

}  // namespace
}  // namespace rastex
