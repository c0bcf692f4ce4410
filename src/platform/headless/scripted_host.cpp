/*
 * Runs a program against a scripted user on a virtual clock counted in microseconds. Time moves
 * only through Advance, which clock reads, sleeps, waits and refresh-locked frames call, so a run
 * never waits in real time. PollEvents is where the script meets that clock: it first ends presses
 * and pauses that are due, then may start the next step, whose effects come back in the returned
 * input or stay pending until a later poll. Presented frames, tones and console text are kept for
 * the caller to inspect.
 */
#include "platform/headless/scripted_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/text/catalogue.h"

namespace rastex {
namespace {

// C++20 calendar arithmetic for the virtual wall clock.
using std::chrono::days;
using std::chrono::sys_days;

// Counts from 1970-01-01 00:00, the epoch of sys_days, with no time zone applied. The weekday is
// ignored, since FromMicros derives it from the date.
int64_t ToMicros(const CivilTime& t) {
  const std::chrono::year_month_day ymd{std::chrono::year(t.year),
                                        std::chrono::month(static_cast<unsigned>(t.month)),
                                        std::chrono::day(static_cast<unsigned>(t.day))};
  const int64_t day_number = sys_days(ymd).time_since_epoch().count();
  return ((day_number * 24 + t.hour) * 60 + t.minute) * 60'000'000LL + t.second * 1'000'000LL +
         t.hundredths * 10'000LL;
}

CivilTime FromMicros(int64_t us) {
  const int64_t per_day = 24LL * 60 * 60 * 1'000'000;
  int64_t day_number = us / per_day;
  int64_t rest = us % per_day;
  // Division truncates toward zero, so a time before 1970 leaves a negative rest. For us = -1 the
  // day goes from 0 to -1 and the rest becomes 86,399,999,999, which reads as 1969-12-31
  // 23:59:59.99.
  if (rest < 0) {
    rest += per_day;
    --day_number;
  }
  const sys_days sd{days(day_number)};
  const std::chrono::year_month_day ymd{sd};
  CivilTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.weekday = static_cast<int>(std::chrono::weekday(sd).c_encoding());
  t.hour = static_cast<int>(rest / 3'600'000'000LL);
  t.minute = static_cast<int>(rest / 60'000'000LL % 60);
  t.second = static_cast<int>(rest / 1'000'000LL % 60);
  t.hundredths = static_cast<int>(rest / 10'000LL % 100);
  return t;
}

}  // namespace

ScriptedHost::ScriptedHost(ScriptedHostConfig config, std::vector<ScriptStep> steps)
    : config_(std::move(config)), steps_(std::move(steps)) {}

ScriptedHost::~ScriptedHost() = default;

void SetScriptedDisplay(ScriptedHostConfig& config, std::vector<DisplaySize> modes,
                        DisplaySize desktop) {
  // With a 1024x768 desktop passed as the only mode, this adds 640x400, 640x480 and 800x600, skips
  // 1024x768 as a duplicate and drops 1280x1024 as too large.
  for (const DisplaySize s : ScriptedHostConfig{}.display_modes) {
    const bool fits = s.width <= desktop.width && s.height <= desktop.height;
    if (fits && std::find(modes.begin(), modes.end(), s) == modes.end()) modes.push_back(s);
  }
  // DisplayModes() promises the largest last. Width decides between modes of equal area, so the
  // order doesn't depend on how they were passed in.
  std::sort(modes.begin(), modes.end(), [](DisplaySize a, DisplaySize b) {
    return std::pair(a.width * a.height, a.width) < std::pair(b.width * b.height, b.width);
  });
  config.display_modes = std::move(modes);
  config.display.desktop_width = desktop.width;
  config.display.desktop_height = desktop.height;
  config.display.desktop_frame = true;
}

void ApplyMonitor(ScriptedHostConfig& config, const MonitorInfo& monitor) {
  const DisplaySize panel = {monitor.width, monitor.height};
  SetScriptedDisplay(config, {panel}, panel);
  config.display.name = monitor.name;
  // Rounds millihertz to the nearest hertz: 59940 gives 60440 / 1000 = 60. An unknown rate of 0
  // stays 0.
  config.display.refresh_hz = (monitor.refresh_mhz + 500) / 1000;
  config.edid = monitor.edid;
}

void ScriptedHost::ResizeDisplay(DisplaySize desktop) {
  SetScriptedDisplay(config_, {desktop}, desktop);
  if (config_.monitors.empty()) return;
  // Keeps the listed monitor in step with the display, so that choosing it again later applies the
  // new size. Until a monitor is chosen this is the first entry.
  MonitorInfo& chosen = config_.monitors[chosen_monitor_];
  chosen.width = desktop.width;
  chosen.height = desktop.height;
}

bool ScriptedHost::ChooseMonitor(int index, std::string* error) {
  if (config_.monitors.empty()) return Host::ChooseMonitor(index, error);
  const int count = static_cast<int>(config_.monitors.size());
  // Checked before anything changes, so a refused index leaves the current monitor in place. The
  // message adds 1 because the program numbers monitors from 1.
  if (index < 0 || index >= count) {
    if (error) {
      *error = "no monitor " + std::to_string(index + 1) + " of " + std::to_string(count);
    }
    return false;
  }
  chosen_monitor_ = static_cast<size_t>(index);
  ApplyMonitor(config_, config_.monitors[chosen_monitor_]);
  return true;
}

void ScriptedHost::AddSteps(std::vector<ScriptStep> steps) {
  for (auto& s : steps) steps_.push_back(std::move(s));
}

// Both times hold -1 while nothing is pending. A step with a press and a pause stays active until
// both are over.
bool ScriptedHost::StepActive() const { return button_release_us_ >= 0 || pause_end_us_ >= 0; }

bool ScriptedHost::script_done() const { return next_step_ >= steps_.size() && !StepActive(); }

bool ScriptedHost::OpenFrame(int width, int height, std::string* error) {
  const auto& modes = config_.display_modes;
  if (modes.empty()) {
    if (error)
      *error = FillIn(Tr(language_, "kein Bildschirm für ein Bild von {}x{}"),
                      {std::to_string(width), std::to_string(height)});
    return false;
  }
  // Tracked only for the error message. Any one mode that holds both dimensions is enough, and a
  // refusal leaves an already open frame's state as it was.
  DisplaySize largest{0, 0};
  for (const auto& m : modes) {
    if (width <= m.width && height <= m.height) {
      graphics_open_ = true;
      open_size_ = {width, height};
      return true;
    }
    if (m.width * m.height > largest.width * largest.height) largest = m;
  }
  if (error) {
    *error = FillIn(Tr(language_, "ein Bild von {}x{} passt nicht auf die Anzeige von {}x{}"),
                    {std::to_string(width), std::to_string(height), std::to_string(largest.width),
                     std::to_string(largest.height)});
  }
  return false;
}

void ScriptedHost::CloseFrame() { graphics_open_ = false; }

void ScriptedHost::Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
  frame_ = frame;
  dac_ = dac;
  cursor_visible_ = cursor_visible;
  ++present_count_;
  if (present_callback_) present_callback_(frame_, dac_, cursor_visible_);
}

FrameShown ScriptedHost::PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                          const std::vector<FrameRect>& changed) {
  const double period_us = 1e6 / (config_.refresh_hz > 0 ? config_.refresh_hz : 60.0);
  // Each instant is computed from its number rather than by adding periods, so rounding doesn't
  // pile up: at 60 Hz refresh 3 falls at 50000 us, where three steps of 16667 would give 50001.
  auto at_us = [&](uint64_t n) { return std::llround(static_cast<double>(n) * period_us); };
  // The first refresh not before now and after the last one shown, that is not missed.
  auto next = static_cast<uint64_t>(std::ceil(static_cast<double>(now_us_) / period_us));
  // A second frame drawn without time passing could otherwise land on the same refresh, as the
  // clock still stands at it.
  if (refreshed_) next = std::max(next, last_refresh_ + 1);
  const auto& missed = config_.missed_refreshes;
  while (std::find(missed.begin(), missed.end(), next) != missed.end()) ++next;
  // The clock must reach the refresh before Present runs, so that both callbacks see the time at
  // which the frame is shown.
  Advance(at_us(next) - now_us_);
  refreshed_ = true;
  last_refresh_ = next;
  Present(frame, dac, false);
  const FrameShown shown{next, virtual_ms()};
  if (refresh_callback_) refresh_callback_(frame_, dac_, shown, changed);
  return shown;
}

// Must run before PollEvents decides on the next step, since it is what makes StepActive turn
// false. A release also sets step_unseen_, which holds the next step back for one more wanted
// poll; the end of a pause doesn't.
void ScriptedHost::FinishTimedActions() {
  if (button_release_us_ >= 0 && now_us_ >= button_release_us_) {
    button_release_us_ = -1;
    mouse_.buttons = 0;
    mouse_changed_ = true;
    step_unseen_ = true;
  }
  if (pause_end_us_ >= 0 && now_us_ >= pause_end_us_) pause_end_us_ = -1;
}

// All actions of a step take effect at the same virtual instant. Durations don't add up: a 50 ms
// press and a 200 ms pause in one step both count from now, so the step is over after 200 ms.
void ScriptedHost::StartStep(const ScriptStep& step, HostInput& input) {
  for (const ScriptAction& a : step) {
    switch (a.kind) {
      case ScriptAction::Kind::kKeys:
        input.keys.insert(input.keys.end(), a.keys.begin(), a.keys.end());
        break;
      case ScriptAction::Kind::kButton:
        mouse_ = {a.x, a.y, a.buttons};
        mouse_changed_ = true;
        button_release_us_ = now_us_ + std::llround(a.ms * 1000.0);
        break;
      case ScriptAction::Kind::kMove:
        mouse_.x = a.x;
        mouse_.y = a.y;
        mouse_changed_ = true;
        break;
      case ScriptAction::Kind::kPause:
        pause_end_us_ = now_us_ + std::llround(a.ms * 1000.0);
        break;
      case ScriptAction::Kind::kQuit:
        input.quit = true;
        break;
      case ScriptAction::Kind::kPrintScreen:
        // Copies the last presented frame, so later presents don't alter the saved one.
        print_screens_.push_back(frame_);
        break;
      case ScriptAction::Kind::kDisplay:
        ResizeDisplay({a.x, a.y});
        input.monitors_changed = true;
        step_unseen_ = true;
        break;
    }
  }
}

HostInput ScriptedHost::PollEvents(InputDemand demand) {
  HostInput input;
  FinishTimedActions();
  if (demand == InputDemand::kWanted && step_unseen_) {
    // The program looks once with the button up before the next step may press it again, as it
    // would between two real clicks; and once after the display changed, as it would before the
    // user does anything on the new one.
    step_unseen_ = false;
  } else if (demand == InputDemand::kWanted && !StepActive()) {
    // True once per finished step: before the first hand-over both sides are 0, and afterwards the
    // list lags by one until this entry is added. It comes before the throw below so that the last
    // step gets its time too.
    if (ready_after_ms_.size() < next_step_)
      ready_after_ms_.push_back(virtual_ms() - last_handed_ms_);
    if (next_step_ >= steps_.size()) throw ProgramStop::ScriptEnded(virtual_ms());
    last_handed_ms_ = virtual_ms();
    StartStep(steps_[next_step_++], input);
  }
  // Comes after StartStep so that a press or move reaches the program in the same poll that starts
  // it.
  if (mouse_changed_) {
    input.mouse = mouse_;
    mouse_changed_ = false;
  }
  return input;
}

// Negative amounts count as 0, so virtual time never runs backwards. The limit turns an endless
// loop in the program into an exception.
void ScriptedHost::Advance(int64_t us) {
  now_us_ += std::max<int64_t>(us, 0);
  if (static_cast<double>(now_us_) > config_.max_virtual_ms * 1000.0) {
    throw std::runtime_error("scripted run went on for " + std::to_string(now_us_ / 1000) +
                             " ms of virtual time without waiting for input");
  }
}

void ScriptedHost::WaitForInput(double max_ms) {
  int64_t target = now_us_ + std::llround(std::max(max_ms, 0.0) * 1000.0);
  // Stops at the earliest pending event so that the next poll sees it on time. With now at 1000
  // us, a 50 ms wait aims for 51000, but a release due at 21000 ends it there. An idle -1 fails
  // the first comparison.
  for (const int64_t event : {button_release_us_, pause_end_us_}) {
    if (event > now_us_ && event < target) target = event;
  }
  Advance(target - now_us_);
}

double ScriptedHost::NowMs() {
  // Each reading costs a microsecond, so a loop that only watches the clock still reaches its
  // deadline or the limit in Advance.
  Advance(1);
  return virtual_ms();
}

void ScriptedHost::SleepMs(double ms) { Advance(std::llround(std::max(ms, 0.0) * 1000.0)); }

CivilTime ScriptedHost::WallClock() {
  // Going through microseconds carries a run past midnight into the next date and weekday.
  return FromMicros(ToMicros(config_.wall_clock_start) + now_us_);
}

void ScriptedHost::Tone(int hz) { tones_.push_back({virtual_ms(), hz}); }
void ScriptedHost::ToneOff() { tones_.push_back({virtual_ms(), 0}); }

void ScriptedHost::ConsoleClear() {
  // The sequence moves the cursor home and clears the screen. It is appended like other output, so
  // earlier text stays in the transcript.
  if (config_.console_is_terminal) console_ += "\x1b[H\x1b[2J";
}

int ScriptedHost::ConsoleReadKey() {
  if (console_input_pos_ >= config_.console_input.size()) return -1;
  // The cast keeps bytes from 0x80 up positive, so that 0xFF comes back as 255 and not as the -1
  // that marks the end of input.
  return static_cast<unsigned char>(config_.console_input[console_input_pos_++]);
}

}  // namespace rastex
