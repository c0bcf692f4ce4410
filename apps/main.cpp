// rastex: the test-pattern generator on the real screen.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frame/switches.h"
#include "frame/texts.h"
#include "menu/run_program.h"
#include "platform/desktop/host_choice.h"
#include "platform/sdl/sdl_host.h"
#include "platform/text/printable.h"
#include "platform/wayland/wayland_host.h"

namespace {

std::unique_ptr<rastex::Host> MakeX11Host(const std::vector<std::string>& args) {
  // SDL tries its own Wayland driver first where a compositor is named, and that one crashes
  // without a seat: the X11 host is X11's.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != 0) setenv("SDL_VIDEODRIVER", "x11", 0);
  // /z is the program's switch, but the window is the host's: it keeps the display's mode.
  rastex::SdlHostOptions options;
  options.keep_display_mode = rastex::HasSwitch(args, "z");
  return std::make_unique<rastex::SdlHost>(options);
}

// The host $RASTEX_HOST and $WAYLAND_DISPLAY choose; nullptr after telling why there is none.
std::unique_ptr<rastex::Host> MakeHost(const std::vector<std::string>& args) {
  const char* forced = std::getenv("RASTEX_HOST");
  const rastex::HostChoice choice = rastex::ChooseHost(forced, std::getenv("WAYLAND_DISPLAY"));
  if (choice == rastex::HostChoice::kUnknown) {
    std::cerr << rastex::UnknownHostMessage(
        forced,
        rastex::LanguageOfRun(args, rastex::LanguageOfLocale(rastex::LocaleVariablesOfProcess())));
    return nullptr;
  }
  try {
    if (choice == rastex::HostChoice::kX11) return MakeX11Host(args);
    try {
      return std::make_unique<rastex::WaylandHost>();
    } catch (const std::exception&) {
      if (choice == rastex::HostChoice::kWayland) throw;
    }
    return MakeX11Host(args);
  } catch (const std::exception& e) {
    const rastex::Language lang =
        rastex::LanguageOfRun(args, rastex::LanguageOfLocale(rastex::LocaleVariablesOfProcess()));
    std::cerr << rastex::FillIn(
        rastex::Tr(lang, "rastex: Bildschirmausgabe nicht startbar: \"{}\"\n"),
        {rastex::EscapeControls(e.what())});
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::unique_ptr<rastex::Host> host = MakeHost(args);
  if (!host) return 1;
  try {
    return rastex::RunProgram(args, *host);
  } catch (const std::exception& e) {
    // Reaching here is a fault of ours; the host's destructor still restores the terminal.
    const rastex::Language lang = rastex::LanguageOfRun(args, host->UserLanguage());
    std::cerr << rastex::FillIn(
        rastex::Tr(lang, "rastex: wegen eines inneren Fehlers beendet: {}\n"),
        {rastex::EscapeControls(e.what())});
    return 1;
  }
}
