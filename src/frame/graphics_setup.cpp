#include "frame/graphics_setup.h"

#include <array>
#include <optional>
#include <string>

#include "frame/input.h"
#include "frame/switches.h"
#include "frame/texts.h"
#include "platform/text/cp437.h"
#include "platform/text/notices.h"

namespace rastex {
namespace {

constexpr int kGeneralError = grError;  // what a detection function answers when it declines

// The colour-depth question, line by line; the prompt follows without a line break.
constexpr std::array<const char*, 4> kColourDepthQuestion = {
    N_("Können Sie 256 Farben bei 1024*768 Pixeln darstellen"),
    N_("Dies erfordert 1 MByte Video-RAM!"),
    "                                                      ",
    N_("Geben Sie bitte 'j' oder 'n' ein!"),
};
constexpr const char* kPrompt = "> ";
constexpr const char* kUnsupportedCard = N_("Grafikkarte wird nicht unterstützt: ");

// The program speaks German; the library's own messages are English, so the results that can
// reach the user are said here once more.
struct ResultText {
  int code;
  const char* text;
};
constexpr std::array<ResultText, 8> kResultTexts = {{
    {grNotDetected, N_("keine Anzeige gefunden")},
    {grFileNotFound, N_("Grafiktreiber nicht eingetragen")},
    {grInvalidDriver, N_("ungültiger Grafiktreiber")},
    {grInvalidMode, N_("Grafikmodus vom Treiber nicht unterstützt")},
    {grInvalidVersion, N_("ungültige Treiberversion")},
    {grFontNotFound, N_("Schrift nicht eingetragen")},
    {grInvalidFont, N_("ungültige Schrift")},
    {grInvalidFontNum, N_("ungültige Schriftnummer")},
}};

// In UTF-8; the library's text where no German one is known.
std::string ResultInGerman(const Program& p, int code) {
  for (const ResultText& r : kResultTexts) {
    if (r.code == code) return std::string(Tr(p, r.text));
  }
  return p.gd.GraphErrorMsg(code);
}

[[noreturn]] void RegistrationFailed(Program& p, const char* label) {
  const int code = p.gd.GraphResult();
  p.pc.ConsoleWriteLine(std::string(label) + ": " + Cp437(ResultInGerman(p, code)));
  p.pc.Halt(1);
}

int RegisterFont(Program& p, const FontImage& font, const char* label) {
  const int id = p.gd.RegisterFontImage(font);
  if (id < 0) RegistrationFailed(p, label);
  return id;
}

void RegisterDriver(Program& p, const DriverImage& driver, const char* label) {
  if (p.gd.RegisterDriverImage(driver) < 0) RegistrationFailed(p, label);
}

bool AskForColourDepth(Program& p) {
  for (const char* line : kColourDepthQuestion) p.pc.ConsoleWriteLine(Cp437(Tr(p, line)));
  p.pc.ConsoleWrite(kPrompt);
  return AskYesNo(p);
}

void ChooseColourDepth(Program& p) {
  const std::string v = SwitchValue(p.frame.args, "V");
  bool full_colour = false;
  if (v == "256") {
    full_colour = true;
  } else if (v == "16") {
    full_colour = false;
  } else if (!p.pc.ConsoleInputIsTerminal()) {
    // Started where no one can answer (a desktop launcher, a pipe): the colours the display
    // shows, and a word on stderr so that the choice is no mystery.
    full_colour = DetectSvga256(p) != kGeneralError;
    p.pc.ErrorWriteLine(Tr(p, full_colour ? notices::kNoTerminal256 : notices::kNoTerminal16));
  } else {
    full_colour = AskForColourDepth(p);
  }
  if (full_colour) {
    p.frame.current_driver = p.frame.driver256;
    p.frame.current_mode = kStartMode;
  } else {
    p.frame.current_driver = kDetect;
  }
}

void ChooseStartResolution(Program& p) {
  const std::optional<ResolutionId> id = ResolutionOfStartSwitch(SwitchValue(p.frame.args, "R"));
  if (!id) return;
  const Resolution& r = ResolutionOf(*id);
  // Without a size of its own the display starts where it would without the switch.
  if (IsNative(r) && !p.pc.Video().NativeSize()) return;
  p.frame.current_mode = r.mode;
}

}  // namespace

void NoteNativeSize(Program& p) {
  const std::optional<DisplaySize> native = p.pc.Video().NativeSize();
  const bool offered = native && p.frame.current_driver == p.frame.driver256;
  p.frame.native_width = offered ? native->width : 0;
  p.frame.native_height = offered ? native->height : 0;
}

namespace {

// Opens graphics with `driver` and `mode` (which receive what InitGraph writes back); a failure
// is reported on the console and ends the program.
// What failed in German, then the display's own reason as it gave it.
std::string GraphicsFailure(const Program& p, int code) {
  std::string text = ResultInGerman(p, code);
  const std::string& refusal = p.gd.CardRefusal();
  if (code == grNotDetected && !refusal.empty()) text += " (" + refusal + ")";
  return Cp437(Tr(p, kUnsupportedCard)) + Cp437(text);
}

void InitGraphOrHalt(Program& p, int& driver, int& mode) {
  p.gd.InitGraph(driver, mode, "");
  const int code = p.gd.GraphResult();
  if (code != grOk) {
    p.pc.ConsoleWriteLine(GraphicsFailure(p, code));
    p.pc.Halt(1);
  }
  // A detected driver comes back with a number below the installed ones: from then on the
  // program runs in 16-colour operation, whichever driver detection chose.
  if (driver < p.frame.driver256) p.frame.driver16 = static_cast<int16_t>(driver);
}

}  // namespace

int DetectSvga256(Program& p) {
  int driver = kDetect, mode = 0;
  p.gd.DetectGraph(driver, mode);
  return driver == kVga || driver == kMcga ? kStartMode : kGeneralError;
}

int DetectSvga16(Program& p) {
  int driver = kDetect, mode = 0;
  p.gd.DetectGraph(driver, mode);
  return driver == kEga || driver == kVga ? kStartMode : kGeneralError;
}

void GraphicsExitHook(Program& p) {
  p.pc.SetExitProc(p.frame.saved_exit_proc);
  p.gd.CloseGraph();
}

void RegisterGraphics(Program& p) {
  // Console text already goes through the emulated video BIOS, so it survives the mode
  // switches; nothing to redirect here.
  p.frame.saved_exit_proc = p.pc.GetExitProc();
  p.pc.SetExitProc([&p] { GraphicsExitHook(p); });
  p.frame.complex_font_id = static_cast<int16_t>(RegisterFont(p, LinkedComplexFont(), "Complex"));
  RegisterFont(p, LinkedSmallFont(), "Small");
  p.frame.bold_font_id = static_cast<int16_t>(RegisterFont(p, LinkedBoldFont(), "Bold"));
  // Installed before the images are registered: an image is filed under the installed entry
  // whose name matches the one in its header.
  p.frame.driver256 =
      static_cast<int16_t>(p.gd.InstallUserDriver("Svga256m", [&p] { return DetectSvga256(p); }));
  p.frame.driver16 =
      static_cast<int16_t>(p.gd.InstallUserDriver("Svga16m", [&p] { return DetectSvga16(p); }));
  RegisterDriver(p, LinkedSvga256Driver(), "SVGA256");
  RegisterDriver(p, LinkedSvga16Driver(), "VGA16");
}

void OpenGraphics(Program& p) {
  ChooseColourDepth(p);
  ChooseStartResolution(p);
  int driver = p.frame.current_driver;
  int mode = p.frame.current_mode;
  InitGraphOrHalt(p, driver, mode);
  p.frame.current_driver = static_cast<int16_t>(driver);
  p.frame.current_mode = static_cast<int16_t>(mode);
  NoteNativeSize(p);
  p.frame.display_planned = p.pc.DisplayChanges();
}

void ReopenGraphics(Program& p, int16_t driver, int16_t mode) {
  int driver_copy = driver;
  int mode_copy = mode;
  InitGraphOrHalt(p, driver_copy, mode_copy);
}

bool ReopenGraphicsIfItFits(Program& p, int16_t driver, int16_t mode) {
  int driver_copy = driver;
  int mode_copy = mode;
  p.gd.InitGraph(driver_copy, mode_copy, "");
  const int code = p.gd.GraphResult();
  // Out of memory for the frame, or a display that the VESA BIOS said shows the size but that
  // will not open it after all (its own buffer failing): the size is refused, the run goes on.
  // Without a VESA BIOS the size was tried unchecked, and its failure ends the program.
  const bool display_refused =
      code == grNotDetected && p.frame.vesa_present && !p.gd.CardRefusal().empty();
  if (code == grNoLoadMem || display_refused) {
    p.pc.ErrorWriteLine(std::string(Tr(p, notices::kSizeRefused)) + p.gd.CardRefusal());
    return false;
  }
  if (code != grOk) {
    p.pc.ConsoleWriteLine(GraphicsFailure(p, code));
    p.pc.Halt(1);
  }
  if (driver_copy < p.frame.driver256) p.frame.driver16 = static_cast<int16_t>(driver_copy);
  return true;
}

}  // namespace rastex
