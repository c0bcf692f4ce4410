// The desktop's monitors as the program names them, and the start switch that chooses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/host.h"
#include "platform/text/language.h"

namespace rastex {

// `value` with `digits` after the decimal mark of `lang`.
std::string DecimalText(Language lang, double value, int digits);

// "1: HDMI-A-1 DEL U2720Q, 3840x2160+0+0" (UTF-8) for monitor `number` (from 1).
std::string MonitorShortLine(int number, const MonitorInfo& monitor);
// The same with ", Skalierung 2, 60,00 Hz" after it.
std::string MonitorLine(Language lang, int number, const MonitorInfo& monitor);

// The number after /m: 1 to 99, digits only; nothing else names a monitor.
std::optional<int> MonitorNumber(std::string_view value);

// Which of `monitors` (0-based) the frame is on: the one whose size and EDID the host's display
// has, the one chosen (by /m or the menu's key) where several have them; nullopt where none has.
std::optional<int> ChosenMonitor(Program& p, const std::vector<MonitorInfo>& monitors);

// --monitors: the host's monitors on the terminal, one line each, or that it knows none.
void WriteMonitorList(Program& p);

// The menu's key: the frame goes to the monitor after the one it is on (after the last, to the
// first), and a console line names it. With one monitor or none, a line and a beep say so and
// nothing changes. True when the frame went to another monitor.
bool ChooseNextMonitor(Program& p);

// /m<n>: the monitor graphics opens on. A number the desktop does not have is said on stderr
// and the host's default monitor stays.
void ChooseStartMonitor(Program& p);

}  // namespace rastex
