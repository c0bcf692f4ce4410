// Start-up and the main loop: the whole program on a host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graph/graphics_device.h"

namespace rastex {

class Host;
struct MenuState;
struct Program;

struct RunOptions {
  std::string program_path;  // the file the pictures are read from; empty: the running executable
  // Shown the program's and the menu's state when the host stops the run early, before it
  // unwinds.
  std::function<void(const Program&, const MenuState&)> on_stop = nullptr;
  // Told of every text the run draws (see GraphicsDevice::SetTextObserver); may be nullptr.
  TextObserver* text_observer = nullptr;
};

// The one entry: runs the program with its command-line parameters on a host, returns the
// exit code. A host may end a run early with a ProgramStop of its own, which this lets pass.
int RunProgram(const std::vector<std::string>& args, Host& host, const RunOptions& options = {});

}  // namespace rastex
