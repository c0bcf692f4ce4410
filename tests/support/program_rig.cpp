/*
 * Builds the emulated PC, graphics library and program state over a scripted host, so that single
 * screens can be drawn without running the whole program. Open goes straight to the mode it is
 * given, while OpenMenu lets OpenGraphics choose one first and reopens only if that differs.
 */
#include "support/program_rig.h"

#include <stdexcept>
#include <string>

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "menu/panel.h"

namespace rastex::testing {

std::vector<ScriptStep> StepsOrThrow(std::string_view keys) {
  std::string error;
  auto steps = ParseScript(keys, &error);
  if (!steps) throw std::invalid_argument("bad keys \"" + std::string(keys) + "\": " + error);
  return std::move(*steps);
}

// Each member is built on the one before it, so the struct must keep declaring host, pc, gd and p
// in that order.
ProgramRig::ProgramRig(std::string_view keys, ScriptedHostConfig config)
    : host(std::move(config), StepsOrThrow(keys)), pc(host), gd(pc.Video()), p(pc, gd) {}

void ProgramRig::Open(int16_t mode, Depth depth) {
  RegisterGraphics(p);
  const int16_t driver = depth == Depth::k256 ? p.frame.driver256 : p.frame.driver16;
  p.frame.current_driver = driver;
  p.frame.current_mode = mode;
  ReopenGraphics(p, driver, mode);
  ComputeLayout(p);
}

void ProgramRig::OpenMenu(int16_t mode) {
  p.frame.args = {"/v256"};
  RegisterGraphics(p);
  OpenGraphics(p);
  if (mode != p.frame.current_mode) {
    gd.CloseGraph();
    p.frame.current_mode = mode;
    ReopenGraphics(p, p.frame.current_driver, mode);
  }
  ComputeLayout(p);
  p.frame.mouse_absent = ResetMouse(p) == 0;
  LayoutMenuButtons(p, menu);
}

decltype(MenuState::buttons) ButtonsAt(int16_t mode) {
  ProgramRig rig;
  rig.OpenMenu(mode);
  return rig.menu.buttons;
}

}  // namespace rastex::testing
