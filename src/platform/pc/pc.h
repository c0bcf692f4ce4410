// The emulated PC the program runs on: 1 MiB of real-mode memory with the BIOS data area, the
// BIOS services the program calls through Intr (INT 10h video, INT 16h keyboard, INT 33h mouse),
// the timer tick, the speaker, the DOS console, clock and program file, and the run time's
// exit-procedure chain. Everything below it is the Host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/text/language.h"
#include "platform/video/video_card.h"

namespace rastex {

class Host;

// The register set of a software interrupt call.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
  bool zero_flag = false;
  bool carry_flag = false;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

struct DateTime {
  int year = 1980, month = 1, day = 1, weekday = 2;  // weekday 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

using ExitProc = std::function<void()>;

class Pc {
 public:
  static constexpr uint32_t kMemorySize = 1u << 20;

  explicit Pc(Host& host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // Real-mode memory. The BIOS data area holds the keyboard buffer as it is and the timer tick
  // as of the last TimerTicks.
  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (kMemorySize - 1);
  }
  uint8_t PeekByte(uint16_t segment, uint16_t offset);
  uint16_t PeekWord(uint16_t segment, uint16_t offset);
  void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
  void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
  std::span<uint8_t> Memory();
  // The timer tick count since midnight (18.2 a second), brought up to date in the BIOS data
  // area. Reading the clock is a moment the frame may reach the host and input be taken.
  uint32_t TimerTicks();

  // Software interrupts: 10h (video BIOS incl. VBE 4F00h/4F01h and DAC 1012h/1017h),
  // 16h (keyboard: 00h, 01h, 11h), 33h (mouse: 0..3). Unknown functions leave the registers.
  void Intr(uint8_t vector, Registers& regs);
  // CLI and STI. No interrupt handler runs between two of the program's own steps here, so
  // there is nothing to hold off: they only mark where the program would.
  void DisableInterrupts();
  void EnableInterrupts();

  // Waits `ms` milliseconds from now; what was drawn before is shown first.
  void Delay(uint32_t ms);

  // Motion screens: the frame goes to the display at its next refresh, and this returns once it
  // is shown (see Host::PresentAtRefresh); still screens never call it.
  FrameShown PresentAtRefresh(const std::vector<FrameRect>& changed);
  RefreshRate Refresh();
  // How often the host said its monitors changed (one came or went, the desktop's size or scale
  // changed), counted from the start; the VESA BIOS answers for the new state at once.
  uint64_t DisplayChanges() const;
  void Sound(uint16_t hz);
  void NoSound();

  // The text console (CP437 text, shown as UTF-8). ClearScreen only acts on a terminal.
  void ConsoleWrite(std::string_view cp437);
  void ConsoleWriteLine(std::string_view cp437 = {});
  void ConsoleClear();
  // Whether someone types at the console (a question can be asked).
  bool ConsoleInputIsTerminal();

  // DOS services.
  // The program's file: its name for messages, and the path that opens it (for the running
  // executable the file it was started from, even when another has taken its name since).
  // Both are the running executable unless set otherwise.
  const std::string& ProgramPath() const;
  const std::string& ProgramFile() const;
  void SetProgramPath(std::string path);
  DateTime GetDateTime();
  void Randomize();                 // seeds from the clock (or the host's fixed seed)
  uint32_t Random(uint32_t range);  // 0 .. range - 1

  // The run time's exit-procedure chain: Halt runs the installed procedure, which may have
  // installed another, until none is left; then it unwinds with ProgramStop::Halt(code).
  ExitProc GetExitProc() const;
  void SetExitProc(ExitProc proc);
  [[noreturn]] void Halt(int code);
  // Writes "rastex: Laufzeitfehler N: <what>" to stderr and halts with N (100, 201, 203).
  [[noreturn]] void RunTimeError(int number, std::string_view what);
  // One line of UTF-8 text to stderr: what the program refuses and goes on without, say.
  void ErrorWriteLine(std::string_view utf8);

  VideoCard& Video();
  Host& host();

  // The language of this run's texts (German until set); the host learns it too.
  Language language() const { return language_; }
  void SetLanguage(Language language);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Language language_ = Language::kGerman;
};

}  // namespace rastex
