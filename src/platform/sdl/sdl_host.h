// The real screen: a fullscreen SDL window that shows the program's frame pixel for pixel, the
// keyboard and mouse, the speaker as a square wave, and the terminal for the start-up questions.
// The only code that includes SDL lives beside this header.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace rastex {

struct SdlHostOptions {
  bool vesa = true;  // false: the emulated card has no VESA BIOS
  // Never change the display's mode: every frame smaller than the desktop is shown centred 1:1
  // on black, as a flat panel shows its own grid sharply only (the program's /z).
  bool keep_display_mode = false;
  // Where Print (or Ctrl+S) saves the screen; empty: the pictures folder as desktop tools find
  // it (PicturesFolder).
  std::string screenshot_dir;
};

class SdlHost : public Host {
 public:
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool OpenFrame(int width, int height, std::string* error) override;
  void CloseFrame() override;
  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) override;
  // Under X with the Present extension, locked to the refresh; elsewhere paced by the clock at
  // the desktop mode's rate.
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
  // Under X11 the outputs RandR lists (see MonitorInfo); elsewhere none. A chosen monitor is
  // filled by the next OpenFrame: the window placed on it and fullscreen there; an open frame
  // that fits on it moves there at once.
  std::vector<MonitorInfo> Monitors() override;
  bool ChooseMonitor(int index, std::string* error) override;
  void ConsoleWrite(std::string_view utf8) override;
  void ErrorWrite(std::string_view utf8) override;
  void ConsoleClear() override;
  int ConsoleReadKey() override;
  bool ConsoleInputIsTerminal() override;
  void SetLanguage(Language language) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rastex
