// The real screen on a Wayland desktop: a fullscreen window on the chosen output that shows the
// program's frame pixel for pixel at every scale of the output, keys through the layout the
// compositor hands over, the pointer as our own arrow, and the terminal for the start-up
// questions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"

namespace rastex {

struct WaylandHostOptions {
  bool vesa = true;  // false: the emulated card has no VESA BIOS
  // Where Print (or Ctrl+S) saves the screen; empty: the pictures folder (PicturesFolder).
  std::string screenshot_dir;
  // false: leave the compositor's presentation feedback unused, as on a compositor without it
  // (motion then waits for frame callbacks and counts refreshes by the clock).
  bool presentation_feedback = true;
};

// What the compositor told of the frames shown, where it offers presentation feedback.
struct PresentationTiming {
  bool available = false;         // wp_presentation is offered
  uint32_t clock_id = 0;          // the clock of the times below (CLOCK_MONOTONIC mostly)
  int64_t refresh_ns = 0;         // the output's refresh period, 0 when unknown or variable
  uint64_t presented = 0;         // frames the compositor reported shown
  uint64_t discarded = 0;         // frames it reported never shown (replaced before a refresh)
  int64_t last_presented_ns = 0;  // when the last one reported reached the screen
  uint64_t last_sequence = 0;     // the output's refresh counter then, 0 when it has none
  uint32_t last_flags = 0;        // wp_presentation_feedback kind bits (vsync, hw clock ...)
};

class WaylandHost : public Host {
 public:
  // Connects to the compositor $WAYLAND_DISPLAY names (or the default one). Throws
  // std::runtime_error with the reason, in German, when there is none to reach.
  explicit WaylandHost(WaylandHostOptions options = {});
  ~WaylandHost() override;
  WaylandHost(const WaylandHost&) = delete;
  WaylandHost& operator=(const WaylandHost&) = delete;

  bool OpenFrame(int width, int height, std::string* error) override;
  void CloseFrame() override;
  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) override;
  RefreshRate Refresh() override;
  FrameShown PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                              const std::vector<FrameRect>& changed) override;
  HostInput PollEvents(InputDemand demand) override;
  void WaitForInput(double max_ms) override;
  double NowMs() override;
  void SleepMs(double ms) override;
  CivilTime WallClock() override;
  void Tone(int hz) override;
  void ToneOff() override;
  std::vector<DisplaySize> DisplayModes() override;
  DisplayInfo Display() override;
  bool HasVesa() override;
  bool HasMouse() override;
  std::vector<uint8_t> MonitorEdid() override;
  std::vector<MonitorInfo> Monitors() override;
  bool ChooseMonitor(int index, std::string* error) override;
  void ConsoleWrite(std::string_view utf8) override;
  void ErrorWrite(std::string_view utf8) override;
  void ConsoleClear() override;
  int ConsoleReadKey() override;
  void SetLanguage(Language language) override;
  bool ConsoleInputIsTerminal() override;

  const PresentationTiming& Timing() const;
  // How much the compositor scales the frame on its way to the panel: 1 when it shows it 1:1.
  double DesktopScale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rastex
