// The seam between the emulated PC and the machine it runs on: a window (or an in-memory screen),
// input, time, sound, the display's abilities and the text console. The PC layer is the only
// user; the program itself never sees a Host.
//
// Two hosts exist: SdlHost (the real screen) and ScriptedHost (scripted input, virtual time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/language.h"
#include "platform/video/surface.h"

namespace rastex {

// A key as the keyboard hardware knows it. Printable keys arrive as kCharacter with their text;
// the rest by identity. Grey cursor/edit keys and the same keys on the numeric pad are distinct,
// since the BIOS tells them apart.
enum class HostKey : uint8_t {
  kCharacter,  // `text` holds the Unicode character the layout gives (shift applied)
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kEscape,
  kEnter,
  kBackspace,
  kTab,
  // The grey block of the extended keyboard.
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  // The numeric pad with NumLock off: cursor and edit keys.
  kKpUp,
  kKpDown,
  kKpLeft,
  kKpRight,
  kKpHome,
  kKpEnd,
  kKpPageUp,
  kKpPageDown,
  kKpInsert,
  kKpDelete,
  kKpCenter,
  // The numeric pad with NumLock on: digits (also what Alt+keypad composing reads).
  kKp0,
  kKp1,
  kKp2,
  kKp3,
  kKp4,
  kKp5,
  kKp6,
  kKp7,
  kKp8,
  kKp9,
  kKpEnter,
  kPrintScreen,
  kAltRelease,  // the last Alt key went up: ends an Alt+keypad character
};

// Modifier state at the time of a key press, as bits.
enum class KeyMods : uint8_t { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
constexpr KeyMods operator|(KeyMods a, KeyMods b) {
  return static_cast<KeyMods>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasMod(KeyMods set, KeyMods m) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(m)) != 0;
}

struct KeyPress {
  HostKey key = HostKey::kCharacter;
  // kCharacter: the character. With Ctrl or Alt held, the character the key means without them
  // (Alt+T gives 't' on every layout).
  char32_t text = 0;
  KeyMods mods = KeyMods::kNone;
};

// Mouse button bits as the mouse driver reports them.
inline constexpr uint8_t kMouseLeft = 1;
inline constexpr uint8_t kMouseRight = 2;
inline constexpr uint8_t kMouseMiddle = 4;

struct MouseState {
  int x = 0;  // frame pixels (may lie outside the frame; the PC clamps)
  int y = 0;
  uint8_t buttons = 0;
};

// What happened since the last PollEvents.
struct HostInput {
  std::vector<KeyPress> keys;       // in the order typed
  std::optional<MouseState> mouse;  // the latest pointer state, when known
  bool quit = false;                // window closed, SIGINT or SIGTERM: end the run in order
  // A monitor came or went, or the desktop's size or scale changed: Monitors(), DisplayModes()
  // and Display() may answer differently now.
  bool monitors_changed = false;
};

// Why the PC polls. A real host treats both alike; a scripted host hands over its next step only
// when the program is looking for input and has none buffered.
enum class InputDemand : uint8_t {
  kPump,    // keep input flowing (a delay, a timer read, a non-empty keyboard buffer)
  kWanted,  // the program waits for or tests for input and nothing is buffered
};

// What the emulated VESA BIOS tells about the real display in its OEM string.
struct DisplayInfo {
  std::string video_driver;  // "x11", "wayland", "scripted"
  std::string name;          // "display 0" or the monitor's name
  int desktop_width = 0;
  int desktop_height = 0;
  int refresh_hz = 0;  // 0 when unknown
  // Whether a frame of the desktop's size is shown 1:1 as the desktop is, without a mode change
  // (a real screen; a scripted one only when given a size).
  bool desktop_frame = false;
};

// A rectangle of frame pixels, corners included.
struct FrameRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const FrameRect&) const = default;
};

// How the display refreshes, as far as the host can tell.
struct RefreshRate {
  double hz = 0;        // 0 when nothing tells
  bool locked = false;  // PresentAtRefresh waits for the display's own refresh, not a clock
  std::string source;   // where the rate comes from ("RandR mode", "X Present", "virtual" ...)
};

// When a frame handed to PresentAtRefresh was shown.
struct FrameShown {
  uint64_t refresh = 0;  // the display's refresh count at which it was shown
  double time_ms = 0;    // NowMs() of that refresh
};

// One monitor of the desktop, as the host sees it. Sizes are panel pixels (what one frame pixel
// covers when the host shows the frame 1:1); the position is the desktop's, in its own units.
struct MonitorInfo {
  std::string name;       // the EDID's product name, else the output's name
  std::string connector;  // the system's name of the output, e.g. "HDMI-A-1", "DP-2", "X11-1"
  std::string maker;      // the EDID's manufacturer code ("DEL"), empty without an EDID
  std::string model;      // the EDID's product name or code, empty without an EDID
  int x = 0;
  int y = 0;
  int width = 0;              // panel pixels
  int height = 0;             // panel pixels
  double scale = 1.0;         // the desktop's scale on this output (1, 2, 1.5 ...)
  int refresh_mhz = 0;        // the current mode's refresh in millihertz, 0 when unknown
  std::vector<uint8_t> edid;  // as the monitor sent it, empty when there is none to read
};

// How a run of the program stops: thrown by Pc::Halt at the program's own end (its exit code),
// and by a host that ends the run from outside, as a scripted host does when its script is used
// up and the program waits for input. Not a std::exception, so nothing that handles errors
// stops it: only the top of the run catches it (RunProgram returns a halt's code and lets any
// other stop pass to its caller).
struct ProgramStop {
  enum class Why : uint8_t { kHalt, kScriptEnded };
  Why why = Why::kHalt;
  int code = 0;           // kHalt: the exit code
  double virtual_ms = 0;  // kScriptEnded: the host's virtual time at the stop

  static ProgramStop Halt(int code) { return {Why::kHalt, code, 0}; }
  static ProgramStop ScriptEnded(double virtual_ms) { return {Why::kScriptEnded, 0, virtual_ms}; }
  bool halted() const { return why == Why::kHalt; }
};

// Local wall-clock time.
struct CivilTime {
  int year = 1980, month = 1, day = 1, weekday = 2;  // weekday 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // --- Graphics -------------------------------------------------------------------------------
  // Shows a width x height frame full screen, pixel for pixel. False with `error` naming the
  // size (and, when it is too large, the display's size) when the display cannot show it, or
  // when there is no display. An open frame is replaced.
  virtual bool OpenFrame(int width, int height, std::string* error) = 0;
  // Back to the console. Harmless when no frame is open.
  virtual void CloseFrame() = 0;
  // Shows `frame` (the size of the open frame) with the colours of `dac`, and the host's mouse
  // pointer over it while `cursor_visible`. The caller presents only on change.
  virtual void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) = 0;

  // --- Motion: frames locked to the refresh ---------------------------------------------------
  virtual RefreshRate Refresh() { return {}; }
  // Shows `frame` at the first refresh after the one the previous such frame was shown at and
  // returns once it is shown, with that refresh. `changed` lists the rectangles that differ
  // from the previous frame (empty: all of it). The pointer is not shown. A host that cannot
  // lock to the refresh shows the frame at once and paces by its clock at Refresh().hz (60 Hz
  // when it knows none), counting refreshes by that clock; this default does so.
  virtual FrameShown PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                      const std::vector<FrameRect>& changed);

  // --- Input ----------------------------------------------------------------------------------
  // Collects input that arrived since the last call; never blocks. A scripted host may end the
  // run from here (by throwing its own exception) when the program wants input it has not got.
  virtual HostInput PollEvents(InputDemand demand) = 0;
  // Returns after at most `max_ms`, earlier when input arrives. Used so polls do not spin.
  virtual void WaitForInput(double max_ms) = 0;

  // --- Time -----------------------------------------------------------------------------------
  // Monotonic milliseconds since an arbitrary start, microsecond resolution at least.
  virtual double NowMs() = 0;
  virtual void SleepMs(double ms) = 0;
  // The local date and time.
  virtual CivilTime WallClock() = 0;
  // A seed that makes random numbers repeatable, when the host wants that.
  virtual std::optional<uint32_t> FixedRandomSeed() { return std::nullopt; }

  // --- Sound ----------------------------------------------------------------------------------
  // A square wave of `hz` until ToneOff; silence when there is no audio device.
  virtual void Tone(int hz) = 0;
  virtual void ToneOff() = 0;

  // --- The display's abilities ----------------------------------------------------------------
  // The frame sizes this display shows 1:1 (exact modes and anything that fits centred), largest
  // last. Empty when there is no display.
  virtual std::vector<DisplaySize> DisplayModes() = 0;
  virtual DisplayInfo Display() = 0;
  virtual bool HasVesa() = 0;   // whether the emulated card has a VESA BIOS
  virtual bool HasMouse() = 0;  // whether a mouse driver answers
  // The EDID of the monitor the frame is on, as the monitor sent it (base block and extensions);
  // empty when there is none to read (no monitor, a virtual display, nothing the host can ask).
  virtual std::vector<uint8_t> MonitorEdid() { return {}; }
  // Every monitor of the desktop, in the order the system lists them; the program numbers them
  // from 1. Empty when the host knows of none (a scripted host without monitors).
  virtual std::vector<MonitorInfo> Monitors() { return {}; }
  // The monitor (0-based into Monitors()) that OpenFrame fills and whose modes, Display() and
  // EDID the calls above answer for. False with `error` when there is no such monitor. Until it
  // is called the host uses its default (the primary or first monitor). The choice holds across
  // changes of the desktop while that monitor is there; once it goes, the default takes its place.
  virtual bool ChooseMonitor(int index, std::string* error) {
    if (index == 0) return true;
    if (error) *error = "no monitor " + std::to_string(index + 1);
    return false;
  }

  // --- Language -------------------------------------------------------------------------------
  // The language the user's environment asks for (the locale variables, as gettext reads them).
  virtual Language UserLanguage() { return LanguageOfLocale(LocaleVariablesOfProcess()); }
  // The language the program speaks in this run, for what the host writes itself (a saved
  // screen's console line).
  virtual void SetLanguage(Language /*language*/) {}

  // --- Console --------------------------------------------------------------------------------
  // Text to stdout, UTF-8.
  virtual void ConsoleWrite(std::string_view utf8) = 0;
  // Text to stderr, UTF-8 (run-time errors).
  virtual void ErrorWrite(std::string_view utf8) = 0;
  // Clears the console when stdout is a terminal; otherwise nothing.
  virtual void ConsoleClear() = 0;
  // Whether the console's input is a terminal someone types at, so that a question can be
  // asked; false for a pipe, a file or a closed stdin (a start from a desktop launcher).
  virtual bool ConsoleInputIsTerminal() { return true; }
  // One keystroke without echo (raw terminal) or one byte of stdin when it is not a terminal.
  // The byte, or -1 at the end of input. The rest of a multi-byte key sequence of the terminal
  // (function keys) is swallowed; UTF-8 text comes byte by byte.
  virtual int ConsoleReadKey() = 0;

 protected:
  // Waits for the next refresh counted by the clock at Refresh().hz (60 Hz when it knows none)
  // and returns it; for hosts whose way to the screen has no refresh of its own to lock to.
  FrameShown AwaitClockRefresh();

  // The refreshes AwaitClockRefresh counts: refresh n falls at first_ms + n * period.
  struct ClockRefresh {
    bool started = false;
    double first_ms = 0;
    uint64_t last = 0;
  };
  ClockRefresh clock_refresh_;
};

}  // namespace rastex
