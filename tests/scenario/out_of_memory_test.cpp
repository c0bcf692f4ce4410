// A size whose frame the process cannot have (a large display under a memory limit): the switch
// to it is refused with a line that names it, and the run goes on at the size it had.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "menu/run_program.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

// Frames wider than 4096 pixels do not fit.
class SmallMemoryHost : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  bool OpenFrame(int width, int height, std::string* error) override {
    if (width > 4096) throw std::bad_alloc();
    return ScriptedHost::OpenFrame(width, height, error);
  }
};

struct SwitchRun {
  bool waiting = false;
  int width = 0;
  std::string errors;
};

SwitchRun RunWith(const std::string& keys) {
  SmallMemoryHost host(testing::NativeDisplay(7680, 4320), testing::StepsOrThrow(keys));
  SwitchRun run;
  try {
    RunProgram({"/v256", "/nologo"}, host, {.program_path = testing::kPictureCarrier});
  } catch (const ProgramStop& stop) {
    if (stop.halted()) throw;
    run.waiting = true;
  }
  run.width = host.frame().width();
  run.errors = host.error_transcript();
  return run;
}

TEST(OutOfMemoryTest, ASizeThatDoesNotFitIsRefusedAndTheRunGoesOn) {
  const std::string kRefused = "rastex: Auflösung nicht gewechselt: no memory for 7680x4320\n";
  const struct {
    const char* keys;
    int width;
    std::string errors;
  } cases[] = {
      {"F12", 640, kRefused},
      {"F2 F12", 800, kRefused},   // back at the size it had
      {"F12 F3", 1024, kRefused},  // and the next switch works
      {"F12 F12", 640, kRefused + kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const SwitchRun r = RunWith(c.keys);
    EXPECT_TRUE(r.waiting) << "the run goes on";
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.errors, c.errors);
  }
}

// A display that offers a size and then cannot open it (its own picture buffer failing): the
// same refusal, with the display's reason.
class RefusingHost : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  bool OpenFrame(int width, int height, std::string* error) override {
    if (width > 4096) {
      if (error) *error = "kein Bildpuffer im Fenster";
      return false;
    }
    return ScriptedHost::OpenFrame(width, height, error);
  }
};

TEST(OutOfMemoryTest, ASizeTheDisplayCannotOpenIsRefusedAndTheRunGoesOn) {
  RefusingHost host(testing::NativeDisplay(7680, 4320), testing::StepsOrThrow("F12 F3"));
  bool waiting = false;
  try {
    RunProgram({"/v256", "/nologo"}, host, {.program_path = testing::kPictureCarrier});
  } catch (const ProgramStop& stop) {
    if (stop.halted()) throw;
    waiting = true;
  }
  EXPECT_TRUE(waiting) << "the run goes on";
  EXPECT_EQ(host.frame().width(), 1024) << "and the next switch works";
  EXPECT_NE(host.error_transcript().find("rastex: Auflösung nicht gewechselt: "), std::string::npos)
      << host.error_transcript();
  EXPECT_NE(host.error_transcript().find("kein Bildpuffer im Fenster"), std::string::npos)
      << host.error_transcript();
}

}  // namespace
}  // namespace rastex
