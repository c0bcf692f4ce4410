// A host without a screen: input comes from a script, time is virtual, the screen is a copy of
// the last presented frame. rastex-shot and the scenario tests run the program on it.
// The script language is in platform/headless/script.h.
//
// A step is handed over when the program looks for input with an empty keyboard buffer and the
// step before it is finished (its button released and the release seen by one such poll, a
// change of the display seen by one such poll, its pause over), so one scripted key answers one
// wait and two clicks are two clicks. When the steps are used up and the program looks for input
// again, PollEvents throws ProgramStop::ScriptEnded: the run stops "waiting", and frame()/dac()
// show what was on the screen then.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/script.h"
#include "platform/host.h"

namespace rastex {

struct ScriptedHostConfig {
  std::vector<DisplaySize> display_modes = {
      {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  DisplayInfo display = {"scripted", "display 0", 1280, 1024, 60};
  bool vesa = true;
  bool mouse = true;
  std::string console_input;  // bytes ConsoleReadKey hands out; then end of input
  std::vector<uint8_t> edid;  // the monitor's EDID as MonitorEdid gives it
  // The desktop's monitors as Monitors() lists them; ChooseMonitor shows the frame on one of
  // them (ApplyMonitor). Empty: the display above is the only one and nothing lists it.
  std::vector<MonitorInfo> monitors;
  bool console_is_terminal = false;  // whether ConsoleClear clears
  bool input_is_terminal = true;     // false: stdin as a pipe or closed, no question is asked
  CivilTime wall_clock_start = {1995, 3, 31, 5, 12, 0, 0, 0};
  std::optional<uint32_t> random_seed = 1;
  // The user's language as UserLanguage gives it: fixed, so no run depends on the locale.
  Language language = Language::kGerman;
  // The virtual display's refresh, which PresentAtRefresh locks to; refreshes listed in
  // `missed_refreshes` pass without showing a frame (as a late frame misses one on a real display).
  double refresh_hz = 60;
  std::vector<uint64_t> missed_refreshes;
  // A run that goes on this long in virtual time without waiting is stuck: NowMs throws
  // std::runtime_error.
  double max_virtual_ms = 6.0 * 60 * 60 * 1000;
};

// Makes `config`'s display a panel of `desktop` that shows `modes` and every default mode that
// fits on it 1:1, smallest first.
void SetScriptedDisplay(ScriptedHostConfig& config, std::vector<DisplaySize> modes,
                        DisplaySize desktop);
// Makes `config`'s display, EDID and refresh those of `monitor`.
void ApplyMonitor(ScriptedHostConfig& config, const MonitorInfo& monitor);

// One tone switch, for checking beeps: hz 0 is "off".
struct ToneSwitch {
  double at_ms = 0;
  int hz = 0;
};

class ScriptedHost : public Host {
 public:
  using PresentCallback =
      std::function<void(const Surface& frame, const DacPalette& dac, bool cursor_visible)>;

  explicit ScriptedHost(ScriptedHostConfig config = {}, std::vector<ScriptStep> steps = {});
  ~ScriptedHost() override;

  // Appends steps (e.g. parsed from another string).
  void AddSteps(std::vector<ScriptStep> steps);

  // What a snapshot shows: the last presented frame, its DAC and pointer visibility.
  const Surface& frame() const { return frame_; }
  const DacPalette& dac() const { return dac_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool graphics_open() const { return graphics_open_; }
  DisplaySize frame_size() const { return open_size_; }
  int present_count() const { return present_count_; }
  void SetPresentCallback(PresentCallback callback) { present_callback_ = std::move(callback); }
  // Called for every frame PresentAtRefresh shows, with the refresh it was shown at and the
  // rectangles the program said changed.
  using RefreshCallback =
      std::function<void(const Surface& frame, const DacPalette& dac, const FrameShown& shown,
                         const std::vector<FrameRect>& changed)>;
  void SetRefreshCallback(RefreshCallback callback) { refresh_callback_ = std::move(callback); }
  // The virtual display's refresh from now on (see ScriptedHostConfig::refresh_hz).
  void SetRefresh(double hz, std::vector<uint64_t> missed = {}) {
    config_.refresh_hz = hz;
    config_.missed_refreshes = std::move(missed);
  }

  const std::string& console_transcript() const { return console_; }
  const std::string& error_transcript() const { return errors_; }
  const std::vector<ToneSwitch>& tones() const { return tones_; }
  const std::vector<Surface>& print_screens() const { return print_screens_; }
  // Virtual milliseconds since the host was made.
  double virtual_ms() const { return static_cast<double>(now_us_) / 1000.0; }
  // True when every step has been handed over and finished.
  bool script_done() const;
  // Per step handed over: the virtual ms from its hand-over until the program next looked for
  // input with the step finished, i.e. was ready for the next one. A step after which the
  // program ended without looking again has none, so this can be one short.
  const std::vector<double>& ready_after_ms() const { return ready_after_ms_; }

  // Host.
  bool OpenFrame(int width, int height, std::string* error) override;
  void CloseFrame() override;
  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) override;
  RefreshRate Refresh() override { return {config_.refresh_hz, true, "virtual"}; }
  FrameShown PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                              const std::vector<FrameRect>& changed) override;
  HostInput PollEvents(InputDemand demand) override;
  void WaitForInput(double max_ms) override;
  double NowMs() override;
  void SleepMs(double ms) override;
  CivilTime WallClock() override;
  std::optional<uint32_t> FixedRandomSeed() override { return config_.random_seed; }
  Language UserLanguage() override { return config_.language; }
  void SetLanguage(Language language) override { language_ = language; }
  void Tone(int hz) override;
  void ToneOff() override;
  std::vector<DisplaySize> DisplayModes() override { return config_.display_modes; }
  DisplayInfo Display() override { return config_.display; }
  bool HasVesa() override { return config_.vesa; }
  bool HasMouse() override { return config_.mouse; }
  std::vector<uint8_t> MonitorEdid() override { return config_.edid; }
  std::vector<MonitorInfo> Monitors() override { return config_.monitors; }
  bool ChooseMonitor(int index, std::string* error) override;
  void ConsoleWrite(std::string_view utf8) override { console_.append(utf8); }
  void ErrorWrite(std::string_view utf8) override { errors_.append(utf8); }
  void ConsoleClear() override;
  int ConsoleReadKey() override;
  bool ConsoleInputIsTerminal() override { return config_.input_is_terminal; }

 private:
  void Advance(int64_t us);
  void ResizeDisplay(DisplaySize desktop);
  void FinishTimedActions();
  void StartStep(const ScriptStep& step, HostInput& input);
  bool StepActive() const;

  ScriptedHostConfig config_;
  std::vector<ScriptStep> steps_;
  size_t next_step_ = 0;
  size_t chosen_monitor_ = 0;  // into config_.monitors
  double last_handed_ms_ = 0;
  std::vector<double> ready_after_ms_;

  int64_t now_us_ = 0;
  int64_t button_release_us_ = -1;  // pending release of a scripted press
  // A release or a change of the display, not yet looked at by a poll for input.
  bool step_unseen_ = false;
  int64_t pause_end_us_ = -1;  // pending end of a pause
  MouseState mouse_;
  bool mouse_changed_ = false;

  Surface frame_;
  DacPalette dac_;
  bool cursor_visible_ = false;
  bool graphics_open_ = false;
  DisplaySize open_size_;
  int present_count_ = 0;
  PresentCallback present_callback_;
  RefreshCallback refresh_callback_;
  Language language_ = Language::kGerman;  // of the run, for the host's own words
  bool refreshed_ = false;                 // whether a frame was shown at a refresh yet
  uint64_t last_refresh_ = 0;

  std::string console_;
  std::string errors_;
  size_t console_input_pos_ = 0;
  std::vector<ToneSwitch> tones_;
  std::vector<Surface> print_screens_;
};

}  // namespace rastex
