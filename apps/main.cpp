// rastex: the test-pattern generator on the real screen.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frame/switches.h"
#include "menu/run_program.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<rastex::SdlHost> host;
  try {
    // /z is the program's switch, but the window is the host's: it keeps the display's mode.
    rastex::SdlHostOptions options;
    options.keep_display_mode = rastex::HasSwitch(args, "z");
    host = std::make_unique<rastex::SdlHost>(options);
  } catch (const std::exception& e) {
    std::cerr << "rastex: Bildschirmausgabe nicht startbar: \"" << e.what() << "\"\n";
    return 1;
  }
  try {
    return rastex::RunProgram(args, *host);
  } catch (const std::exception& e) {
    // Reaching here is a fault of ours; the host's destructor still restores the terminal.
    std::cerr << "rastex: wegen eines inneren Fehlers beendet: " << e.what() << "\n";
    return 1;
  }
}
