// The emulated PC.
//
// Services, by vector and function (INT 10h: video_services.h):
//   INT 16h  AH=00h/10h  wait for a key, take it  AX=code (00h: standard codes only)
//            AH=01h/11h  key waiting?             ZF=0 and AX=code, key stays; ZF=1: none
//   INT 33h  AX=0  reset     AX=FFFFh, BX=3 with a mouse, else AX=0; cursor hidden
//            AX=1  show      cursor counter + 1, up to 0 (visible)
//            AX=2  hide      cursor counter - 1
//            AX=3  position  BX=buttons, CX=x, DX=y in pixels of the current mode
//
// When the frame reaches the host and how long a wait may last: frame_scheduler.h.
#include "platform/pc/pc.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/host.h"
#include "platform/pc/emulated_card.h"
#include "platform/pc/frame_scheduler.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video_services.h"
#include "platform/text/catalogue.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace rastex {
namespace {

constexpr uint32_t kTimerTick = 0x46C;      // dword: ticks since midnight
constexpr uint32_t kTimerRollover = 0x470;  // byte: midnight passed
constexpr uint32_t kTicksPerDay = 0x1800B0;
constexpr double kPitHz = 1193182.0;                       // the timer chip's input clock
constexpr double kTicksPerMs = kPitHz / 65536.0 / 1000.0;  // 18.2065 Hz

// The mouse driver's text-mode coordinate space when no frame is open.
constexpr int kTextModeWidth = 640;
constexpr int kTextModeHeight = 200;

constexpr const char* kRunningExecutable = "/proc/self/exe";

// The running executable's name, for messages.
std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink(kRunningExecutable, buffer.data(), buffer.size() - 1);
  if (n <= 0) return kRunningExecutable;
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// The running executable to read from. Whatever has its name now may be another file (a
// package upgrade renames the new version over it) or nothing; the kernel's link opens the
// file this process was started from, pictures and all, as long as the process lives.
std::string ExecutableFile() {
  return access(kRunningExecutable, R_OK) == 0 ? kRunningExecutable : ExecutablePath();
}

// Reads one UTF-8 character whose first byte is `lead`, the rest from `next` (a negative value
// at the end of input). It stops at the first byte that breaks the sequence; a broken sequence
// reads as '?', which answers no question "yes".
template <typename Next>
char32_t ReadUtf8(int lead, Next next) {
  std::string bytes(1, static_cast<char>(lead));
  const size_t length = static_cast<size_t>(Utf8SequenceLength(static_cast<uint8_t>(lead)));
  while (bytes.size() < length && DecodeUtf8(bytes).length == bytes.size()) {
    const int b = next();
    if (b < 0) break;
    bytes += static_cast<char>(b);
  }
  const Utf8Char c = DecodeUtf8(bytes);
  return c.well_formed ? c.code_point : U'?';
}

}  // namespace

struct Pc::Impl {
  explicit Impl(Host& h)
      : host(h),
        memory(kMemorySize),
        keyboard(memory),
        card(h),
        video(memory, h, card),
        program_path(ExecutablePath()),
        program_file(ExecutableFile()) {
    keyboard.Reset();
    has_mouse = host.HasMouse();
    StartTimer();
  }

  // --- Timer ---------------------------------------------------------------------------------
  void StartTimer() {
    const CivilTime t = host.WallClock();
    const double ms_since_midnight =
        ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.hundredths * 10.0;
    // Kept with its fraction: the first tick comes when the clock says, not a whole tick after
    // the start, as on a PC whose timer ran before the program did.
    timer_start_ticks = std::fmod(ms_since_midnight * kTicksPerMs, kTicksPerDay);
    timer_start_ms = host.NowMs();
    scheduler = pc::FrameScheduler(timer_start_ms);
    UpdateTimer(timer_start_ms);
  }

  void UpdateTimer(double now_ms) {
    const double elapsed = std::max(0.0, now_ms - timer_start_ms);
    const auto total = static_cast<uint64_t>(timer_start_ticks + elapsed * kTicksPerMs);
    const auto ticks = static_cast<uint32_t>(total % kTicksPerDay);
    for (int i = 0; i < 4; ++i) memory[kTimerTick + i] = static_cast<uint8_t>(ticks >> (8 * i));
    memory[kTimerRollover] = total >= kTicksPerDay ? 1 : 0;
  }

  uint32_t ReadTimer(Pc& pc) {
    const double now = host.NowMs();
    if (scheduler.ClockRead(now)) {
      PresentIfChanged();
      Pump(pc, InputDemand::kPump);
    }
    UpdateTimer(now);
    uint32_t ticks = 0;
    for (int i = 0; i < 4; ++i) ticks |= static_cast<uint32_t>(memory[kTimerTick + i]) << (8 * i);
    return ticks;
  }

  // --- Presenting and input -----------------------------------------------------------------
  bool CursorVisible() const { return has_mouse && cursor_counter == 0; }

  pc::FrameStamp Stamp(bool cursor) const {
    return {card.mode_sets(), card.frame().generation(), card.dac_generation(), cursor};
  }

  void PresentIfChanged() {
    if (!card.open()) return;
    const pc::FrameStamp stamp = Stamp(CursorVisible());
    if (!scheduler.Changed(stamp)) return;
    host.Present(card.frame(), card.Dac(), stamp.cursor);
    scheduler.HandedOver(stamp, host.NowMs());
  }

  FrameShown PresentAtRefresh(const std::vector<FrameRect>& changed) {
    const pc::FrameStamp stamp = Stamp(false);
    const FrameShown shown = host.PresentAtRefresh(card.frame(), card.Dac(), changed);
    scheduler.HandedOver(stamp, host.NowMs());
    return shown;
  }

  void Pump(Pc& pc, InputDemand demand) {
    HostInput input = host.PollEvents(demand);
    for (const KeyPress& key : input.keys) StoreKey(key);
    const bool mouse_moved =
        input.mouse && (input.mouse->x != mouse.x || input.mouse->y != mouse.y ||
                        input.mouse->buttons != mouse.buttons);
    if (input.mouse) mouse = *input.mouse;
    if (input.monitors_changed) ++display_changes;
    if (!input.keys.empty() || mouse_moved || input.monitors_changed) {
      scheduler.InputSeen(host.NowMs());
    }
    if (input.quit) pc.Halt(0);
  }

  void StoreKey(const KeyPress& key) {
    std::optional<uint16_t> composed;
    if (composer.Feed(key, composed)) {
      if (composed) keyboard.Push(*composed);
      return;
    }
    if (const auto code = pc::BiosKeyCode(key)) keyboard.Push(*code);
  }

  // Presents, then takes what the host has; a poll that finds no key waits up to `idle_ms`.
  void PollForKey(Pc& pc, double idle_ms) {
    PresentIfChanged();
    Pump(pc, keyboard.Empty() ? InputDemand::kWanted : InputDemand::kPump);
    if (keyboard.Empty() && idle_ms > 0) {
      host.WaitForInput(idle_ms);
      Pump(pc, InputDemand::kPump);
    }
  }

  // --- INT 16h ------------------------------------------------------------------------------
  // The next code the function may report; codes the standard functions do not know are taken
  // out and skipped.
  std::optional<uint16_t> PeekFor(bool extended) {
    while (const auto code = keyboard.Peek()) {
      if (extended) return code;
      if (const auto standard = pc::StandardKeyCode(*code)) return standard;
      keyboard.Pop();
    }
    return std::nullopt;
  }

  void KeyStatus(Pc& pc, Registers& r, bool extended) {
    PollForKey(pc, scheduler.StatusPollWaitMs(host.NowMs()));
    const auto code = PeekFor(extended);
    r.zero_flag = !code;
    if (code) {
      r.ax = *code;
      scheduler.InputTaken();
    }
  }

  void ReadKey(Pc& pc, Registers& r, bool extended) {
    if (!card.open() && keyboard.Empty()) {
      r.ax = ReadConsoleKey(pc);
      return;
    }
    for (;;) {
      PollForKey(pc, 0);
      if (const auto code = PeekFor(extended)) {
        keyboard.Pop();
        r.ax = *code;
        scheduler.InputTaken();
        return;
      }
      host.WaitForInput(pc::FrameScheduler::BlockingReadWaitMs());
    }
  }

  // In text mode a key comes from the terminal; the end of input reads as Escape, which answers
  // every question "no".
  uint16_t ReadConsoleKey(Pc& pc) {
    const int lead = host.ConsoleReadKey();
    Pump(pc, InputDemand::kPump);  // a Ctrl+C at the prompt ends the run
    if (lead < 0) return 0x011B;
    const char32_t c = ReadUtf8(lead, [this] { return host.ConsoleReadKey(); });
    return pc::BiosCodeForCharacter(c);
  }

  // --- INT 33h ------------------------------------------------------------------------------
  void Mouse(Pc& pc, Registers& r) {
    if (!has_mouse) return;
    switch (r.ax) {
      case 0:
        cursor_counter = -1;
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
      case 1:
        if (cursor_counter < 0) ++cursor_counter;
        break;
      case 2:
        --cursor_counter;
        break;
      case 3: {
        PresentIfChanged();
        Pump(pc, keyboard.Empty() ? InputDemand::kWanted : InputDemand::kPump);
        const int w = card.open() ? card.frame().width() : kTextModeWidth;
        const int h = card.open() ? card.frame().height() : kTextModeHeight;
        r.bx = mouse.buttons & 7;
        if (r.bx != 0) scheduler.InputTaken();
        r.cx = static_cast<uint16_t>(std::clamp(mouse.x, 0, w - 1));
        r.dx = static_cast<uint16_t>(std::clamp(mouse.y, 0, h - 1));
        break;
      }
      default:
        break;
    }
  }

  // --- Delay --------------------------------------------------------------------------------
  void Delay(Pc& pc, uint32_t ms) {
    const double deadline = scheduler.DelayDeadline(ms, host.NowMs());
    PresentIfChanged();
    Pump(pc, InputDemand::kPump);
    for (;;) {
      const pc::DelayStep step = pc::FrameScheduler::NextDelayStep(deadline, host.NowMs());
      if (step.kind == pc::DelayStep::Kind::kDone) break;
      if (step.kind == pc::DelayStep::Kind::kWaitForInput) {
        host.WaitForInput(step.ms);
      } else {
        host.SleepMs(step.ms);
      }
      Pump(pc, InputDemand::kPump);
    }
    scheduler.DelayEnded();
  }

  Host& host;
  std::vector<uint8_t> memory;
  pc::KeyboardBuffer keyboard;
  pc::AltKeypadComposer composer;
  pc::EmulatedCard card;
  pc::VideoServices video;

  bool has_mouse = false;
  int cursor_counter = -1;
  uint64_t display_changes = 0;
  MouseState mouse;

  pc::FrameScheduler scheduler{0};
  double timer_start_ticks = 0;
  double timer_start_ms = 0;

  bool tone_on = false;
  bool console_line_open = false;  // the console's last text did not end its line
  std::string program_path;        // its name
  std::string program_file;        // where to open it
  uint32_t random_seed = 0;
  ExitProc exit_proc;
};

Pc::Pc(Host& host) : impl_(std::make_unique<Impl>(host)) {}
Pc::~Pc() = default;

uint8_t Pc::PeekByte(uint16_t segment, uint16_t offset) {
  return impl_->memory[Linear(segment, offset)];
}

uint16_t Pc::PeekWord(uint16_t segment, uint16_t offset) {
  const uint32_t at = Linear(segment, offset);
  const uint32_t next = (at + 1) & (kMemorySize - 1);
  return static_cast<uint16_t>(impl_->memory[at] | impl_->memory[next] << 8);
}

uint32_t Pc::TimerTicks() { return impl_->ReadTimer(*this); }

void Pc::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  impl_->memory[Linear(segment, offset)] = value;
}

void Pc::PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  const uint32_t at = Linear(segment, offset);
  impl_->memory[at] = static_cast<uint8_t>(value);
  impl_->memory[(at + 1) & (kMemorySize - 1)] = static_cast<uint8_t>(value >> 8);
}

std::span<uint8_t> Pc::Memory() { return impl_->memory; }

void Pc::Intr(uint8_t vector, Registers& regs) {
  switch (vector) {
    case 0x10:
      impl_->video.Call(regs);
      break;
    case 0x16:
      switch (regs.ah()) {
        case 0x00:
        case 0x10:
          impl_->ReadKey(*this, regs, regs.ah() == 0x10);
          break;
        case 0x01:
        case 0x11:
          impl_->KeyStatus(*this, regs, regs.ah() == 0x11);
          break;
        default:
          break;
      }
      break;
    case 0x33:
      impl_->Mouse(*this, regs);
      break;
    default:
      break;
  }
}

void Pc::DisableInterrupts() {}
void Pc::EnableInterrupts() {}

void Pc::Delay(uint32_t ms) { impl_->Delay(*this, ms); }
void Pc::Sound(uint16_t hz) {
  impl_->host.Tone(hz);
  impl_->tone_on = true;
}

void Pc::NoSound() {
  impl_->host.ToneOff();
  impl_->tone_on = false;
}

void Pc::ConsoleWrite(std::string_view cp437) {
  if (cp437.empty()) return;
  impl_->host.ConsoleWrite(Utf8FromCp437(cp437));
  impl_->console_line_open = cp437.back() != '\n';
}

void Pc::ConsoleWriteLine(std::string_view cp437) {
  ConsoleWrite(cp437);
  impl_->host.ConsoleWrite("\n");
  impl_->console_line_open = false;
}

void Pc::ConsoleClear() {
  impl_->host.ConsoleClear();
  impl_->console_line_open = false;
}

const std::string& Pc::ProgramPath() const { return impl_->program_path; }
const std::string& Pc::ProgramFile() const { return impl_->program_file; }
void Pc::SetProgramPath(std::string path) {
  impl_->program_file = path;
  impl_->program_path = std::move(path);
}

DateTime Pc::GetDateTime() {
  impl_->scheduler.DateRead();
  const CivilTime t = impl_->host.WallClock();
  return DateTime{t.year, t.month, t.day, t.weekday, t.hour, t.minute, t.second, t.hundredths};
}

void Pc::Randomize() {
  if (const auto seed = impl_->host.FixedRandomSeed()) {
    impl_->random_seed = *seed;
    return;
  }
  const CivilTime t = impl_->host.WallClock();
  impl_->random_seed =
      static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

uint32_t Pc::Random(uint32_t range) {
  // A 32-bit linear congruential generator; the high bits pick the value.
  impl_->random_seed = impl_->random_seed * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(impl_->random_seed) * range) >> 32);
}

ExitProc Pc::GetExitProc() const { return impl_->exit_proc; }
void Pc::SetExitProc(ExitProc proc) { impl_->exit_proc = std::move(proc); }

void Pc::Halt(int code) {
  // Each procedure may install the one it replaced; the chain ends when none is left.
  while (impl_->exit_proc) {
    ExitProc proc = std::move(impl_->exit_proc);
    impl_->exit_proc = nullptr;
    proc();
  }
  if (impl_->tone_on) NoSound();
  // The shell's prompt starts on a line of its own, however the run ended.
  if (impl_->console_line_open) ConsoleWriteLine();
  throw ProgramStop::Halt(code);
}

void Pc::RunTimeError(int number, std::string_view what) {
  impl_->host.ErrorWrite(
      FillIn(Tr(language_, "rastex: Laufzeitfehler {}: {}\n"), {std::to_string(number), what}));
  Halt(number);
}

bool Pc::ConsoleInputIsTerminal() { return impl_->host.ConsoleInputIsTerminal(); }

void Pc::ErrorWriteLine(std::string_view utf8) { impl_->host.ErrorWrite(std::string(utf8) + "\n"); }

VideoCard& Pc::Video() { return impl_->card; }

FrameShown Pc::PresentAtRefresh(const std::vector<FrameRect>& changed) {
  return impl_->PresentAtRefresh(changed);
}

RefreshRate Pc::Refresh() { return impl_->host.Refresh(); }

uint64_t Pc::DisplayChanges() const { return impl_->display_changes; }

void Pc::SetLanguage(Language language) {
  language_ = language;
  impl_->host.SetLanguage(language);
}

Host& Pc::host() { return impl_->host; }

}  // namespace rastex
