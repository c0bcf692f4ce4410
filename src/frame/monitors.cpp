/*
 * Turns the host's monitor records into text lines and moves the frame from one monitor to
 * another. The start switch and the menu's key both go through the host's ChooseMonitor and store
 * the index in p.frame.chosen_monitor only when it succeeds; ChosenMonitor later uses that index
 * to tell identical monitors apart. Indices count from 0 in the code, while numbers typed or
 * printed count from 1.
 */
#include "frame/monitors.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/input.h"
#include "frame/switches.h"
#include "frame/texts.h"
#include "platform/pc/pc.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

constexpr int kMaxMonitorNumber = 99;

// The maker's code and the model, or the system's name of the monitor where it says more than
// the connector does.
std::string Identity(const MonitorInfo& m) {
  std::string model = m.model.empty() ? m.name : m.model;
  // A name that merely repeats the connector is dropped, or MonitorShortLine would print it twice.
  if (model == m.connector) model.clear();
  if (m.maker.empty()) return model;
  return model.empty() ? m.maker : m.maker + " " + model;
}

// 2, 1,5 or 1,25: as many decimals as the desktop's scale has.
std::string ScaleText(Language lang, double scale) {
  for (int digits = 0; digits < 2; ++digits) {
    const double step = digits == 0 ? 1.0 : 0.1;
    // The tolerance absorbs the rounding error of dividing by 0.1. 1.5 gives 15 steps of 0.1 and
    // so one decimal; 1.25 gives 12.5 and falls through to two.
    if (std::abs(scale / step - std::round(scale / step)) < 1e-6) {
      return DecimalText(lang, scale, digits);
    }
  }
  return DecimalText(lang, scale, 2);
}

}  // namespace

std::string DecimalText(Language lang, double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string s = text;
  // Only the first byte of the translated mark is used, so the text must not be empty and the mark
  // must be a single byte.
  const char mark = Tr(lang, ",", "Dezimaltrenner").front();
  for (char& c : s) {
    if (c == '.') c = mark;
  }
  return s;
}

std::string MonitorShortLine(int number, const MonitorInfo& m) {
  const std::string identity = Identity(m);
  // A compositor may name no connector.
  const std::string separator = m.connector.empty() || identity.empty() ? "" : " ";
  return std::to_string(number) + ": " + m.connector + separator + identity + ", " +
         std::to_string(m.width) + "x" + std::to_string(m.height) + "+" + std::to_string(m.x) +
         "+" + std::to_string(m.y);
}

std::string MonitorLine(Language lang, int number, const MonitorInfo& m) {
  std::string line = MonitorShortLine(number, m);
  line += FillIn(Tr(lang, ", Skalierung {}"), {ScaleText(lang, m.scale)});
  // The rate is in thousandths of a hertz: 59940 prints as 59.94 with the language's decimal mark.
  // A rate of zero is left out.
  if (m.refresh_mhz > 0) line += ", " + DecimalText(lang, m.refresh_mhz / 1000.0, 2) + " Hz";
  return line;
}

std::optional<int> MonitorNumber(std::string_view value) {
  // Refusing a leading 0 rules out both "0" and "05"; the limit of two characters keeps n from
  // overflowing.
  if (value.empty() || value.size() > 2 || value[0] == '0') return std::nullopt;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxMonitorNumber ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> ChosenMonitor(Program& p, const std::vector<MonitorInfo>& monitors) {
  const DisplayInfo display = p.pc.host().Display();
  const std::vector<uint8_t> edid = p.pc.host().MonitorEdid();
  const auto shown = [&](int i) {
    const MonitorInfo& m = monitors[static_cast<size_t>(i)];
    return m.width == display.desktop_width && m.height == display.desktop_height && m.edid == edid;
  };
  const int count = static_cast<int>(monitors.size());
  const int asked = p.frame.chosen_monitor;
  // The stored index counts only while it is inside this list and its monitor still matches the
  // display; -1 fails the first test. Otherwise the first match wins, even among identical
  // monitors.
  if (asked >= 0 && asked < count && shown(asked)) return asked;
  for (int i = 0; i < count; ++i) {
    if (shown(i)) return i;
  }
  return std::nullopt;
}

void WriteMonitorList(Program& p) {
  const std::vector<MonitorInfo> monitors = p.pc.host().Monitors();
  if (monitors.empty()) {
    p.pc.ConsoleWriteLine(Cp437(Tr(p, "Das System nennt keine Monitore.")));
    return;
  }
  for (size_t i = 0; i < monitors.size(); ++i) {
    p.pc.ConsoleWriteLine(
        Cp437(MonitorLine(p.pc.language(), static_cast<int>(i) + 1, monitors[i])));
  }
}

void ChooseStartMonitor(Program& p) {
  if (!HasSwitch(p.frame.args, "m")) return;
  const std::optional<int> number = MonitorNumber(SwitchValue(p.frame.args, "m"));
  if (!number) return;  // the switch review has pointed it out
  std::string error;
  if (p.pc.host().ChooseMonitor(*number - 1, &error)) {
    p.frame.chosen_monitor = *number - 1;
    return;
  }
  // The list is read only for the count in the message; chosen_monitor keeps its old value.
  const size_t count = p.pc.host().Monitors().size();
  p.pc.ErrorWriteLine(FillIn(
      Tr(p, "rastex: Monitor {} gibt es nicht (es gibt {}), weiter mit dem voreingestellten"),
      {std::to_string(*number), std::to_string(count)}));
}

bool ChooseNextMonitor(Program& p) {
  const std::vector<MonitorInfo> monitors = p.pc.host().Monitors();
  const int count = static_cast<int>(monitors.size());
  if (count < 2) {
    p.pc.ConsoleWriteLine(
        Cp437(Tr(p, count == 0 ? "Das System nennt keine Monitore."
                               : "Nur ein Monitor: das Bild bleibt, wo es ist.")));
    Beep(p);
    return false;
  }
  // When no monitor matches, count - 1 stands in, so the step wraps to index 0. With three
  // monitors, index 2 also leads to 3 % 3 = 0.
  const int next = (ChosenMonitor(p, monitors).value_or(count - 1) + 1) % count;
  std::string error;
  if (!p.pc.host().ChooseMonitor(next, &error)) {
    p.pc.ErrorWriteLine(
        FillIn(Tr(p, "rastex: Monitor {} nicht wählbar: {}"), {std::to_string(next + 1), error}));
    Beep(p);
    return false;
  }
  // Stored only after the host has accepted the switch, so a refusal leaves the earlier choice in
  // place.
  p.frame.chosen_monitor = next;
  p.pc.ConsoleWriteLine(
      Cp437(FillIn(Tr(p, "Bild jetzt auf Monitor {}"),
                   {MonitorShortLine(next + 1, monitors[static_cast<size_t>(next)])})));
  return true;
}

}  // namespace rastex
