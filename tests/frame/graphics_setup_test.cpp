/*
 * Exercises registering fonts and drivers, opening graphics from the command-line switches,
 * reopening it, and closing it on exit, on the scripted host of ProgramRig. Registration stores
 * the driver numbers in FrameState, and opening makes one of them current, so it has to come
 * first, with the switches already in frame.args. Halt and a failed reopen end in a ProgramStop
 * exception; the tests catch it and rethrow whatever is not a halt.
 */
#include "frame/graphics_setup.h"

#include <gtest/gtest.h>

#include "frame/layout.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::ProgramRig;

TEST(GraphicsSetupTest, RegistersThreeFontsAndTwoDistinctDrivers) {
  ProgramRig rig;
  RegisterGraphics(rig.p);
  const FrameState& f = rig.p.frame;
  EXPECT_GE(f.complex_font_id, 0);
  EXPECT_GE(f.bold_font_id, 0);
  EXPECT_NE(f.complex_font_id, f.bold_font_id);
  EXPECT_NE(f.complex_font_id, kSmallFont);
  EXPECT_GT(f.driver256, 0);
  EXPECT_GT(f.driver16, 0);
  // Equal numbers would make it impossible to tell from current_driver which colour depth is
  // running.
  EXPECT_NE(f.driver256, f.driver16);
}

TEST(GraphicsSetupTest, ExitHookClosesGraphicsThenHandsOnToTheProcedureItReplaced) {
  ProgramRig rig;
  // Both flags start at the opposite of what is expected, so a procedure that never ran fails both
  // checks.
  bool earlier_ran = false;
  bool graphics_open_then = true;
  // Installed before OpenMenu, so that the exit hook set while graphics opens finds this procedure
  // in place and has to pass control on to it.
  rig.pc.SetExitProc([&] {
    earlier_ran = true;
    graphics_open_then = rig.gd.IsGraphicsOpen();
  });
  rig.OpenMenu();
  ASSERT_TRUE(rig.gd.IsGraphicsOpen());
  try {
    rig.pc.Halt(7);
    FAIL() << "Halt returned";
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 7);
  }
  EXPECT_TRUE(earlier_ran);
  EXPECT_FALSE(graphics_open_then);
  EXPECT_FALSE(rig.host.graphics_open());
}

TEST(GraphicsSetupTest, DetectionAcceptsTheEmulatedVgaForBothDrivers) {
  ProgramRig rig;
  RegisterGraphics(rig.p);
  // Mode 2 is the one that goes with 640x480 in the table below.
  EXPECT_EQ(DetectSvga256(rig.p), 2);
  EXPECT_EQ(DetectSvga16(rig.p), 2);
}

struct OpenCase {
  std::vector<std::string> args;
  bool full_colour;  // CurrentDriver = Driver256, else 16-colour operation
  int16_t mode;
  int width, height;
};

// Modes 2, 3 and 4 go with 640x480, 800x600 and 1024x768. The letter's case does not matter for
// /v, and /r without a number gives the same result as no /r.
const OpenCase kOpenCases[] = {
    {{"/v256"}, true, 2, 640, 480},
    {{"/V256"}, true, 2, 640, 480},
    {{"/v256", "/r800"}, true, 3, 800, 600},
    {{"/v256", "/r1024"}, true, 4, 1024, 768},
    {{"/v256", "/r640"}, true, 2, 640, 480},
    {{"/v256", "/r"}, true, 2, 640, 480},
    {{"/v16"}, false, 2, 640, 480},
    // Detection sets its own mode, so the start resolution makes no difference.
    {{"/v16", "/r1024"}, false, 2, 640, 480},
    {{"/v16", "/r800"}, false, 2, 640, 480},
};

TEST(GraphicsSetupTest, ColourDepthAndStartResolutionFromTheSwitches) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    ProgramRig rig;
    rig.p.frame.args = c.args;
    RegisterGraphics(rig.p);
    OpenGraphics(rig.p);
    const FrameState& f = rig.p.frame;
    EXPECT_EQ(f.current_driver == f.driver256, c.full_colour);
    EXPECT_EQ(f.current_driver == f.driver16, !c.full_colour);
    EXPECT_EQ(f.current_mode, c.mode);
    // GetMaxX is the last column, counted from 0: 639 for a width of 640.
    EXPECT_EQ(rig.gd.GetMaxX() + 1, c.width);
    EXPECT_EQ(rig.gd.GetMaxY() + 1, c.height);
    EXPECT_TRUE(rig.host.console_transcript().empty()) << "no question when /v decides";
  }
}

TEST(GraphicsSetupTest, ReopenKeepsTheDetectedDriverAndLeavesTheStateAlone) {
  ProgramRig rig;
  rig.p.frame.args = {"/v16"};
  RegisterGraphics(rig.p);
  OpenGraphics(rig.p);
  // A copy, not a reference: it has to keep the values from before the reopening for the
  // comparisons below.
  const FrameState before = rig.p.frame;
  const int colours_before = rig.gd.GetMaxColor();
  rig.gd.CloseGraph();
  ReopenGraphics(rig.p, before.current_driver, 2);
  EXPECT_TRUE(rig.gd.IsGraphicsOpen());
  EXPECT_EQ(rig.p.frame.current_driver, before.current_driver);
  EXPECT_EQ(rig.p.frame.current_mode, before.current_mode);
  EXPECT_EQ(rig.p.frame.driver16, before.current_driver);
  EXPECT_EQ(rig.gd.GetMaxColor(), colours_before) << "the same driver was reopened";
}

TEST(GraphicsSetupTest, ReopenFailureReportsTheCardAndEndsWithOne) {
  ScriptedHostConfig config;
  // The display ends at 800x600: the menu opens in mode 2, but mode 6 asks for 1280x1024 and
  // cannot be shown.
  config.display_modes = {{640, 480}, {800, 600}};
  ProgramRig rig("", config);
  rig.OpenMenu(2);
  rig.gd.CloseGraph();
  try {
    ReopenGraphics(rig.p, rig.p.frame.current_driver, 6);
    FAIL() << "ReopenGraphics returned";
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 1);
  }
  const std::string& console = rig.host.console_transcript();
  // German throughout, with the display's own reason in its words.
  EXPECT_EQ(console,
            "Grafikkarte wird nicht unterstützt: keine Anzeige gefunden (ein Bild von 1280x1024 "
            "passt nicht auf die Anzeige von 800x600)\n");
}

}  // namespace
}  // namespace rastex
