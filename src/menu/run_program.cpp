// The program's entry: start-up in text mode, graphics set-up, the menu and its main loop.
#include "menu/run_program.h"

#include <array>
#include <string>

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "frame/monitors.h"
#include "frame/program.h"
#include "frame/screen.h"
#include "frame/switches.h"
#include "frame/texts.h"
#include "frame/vesa_query.h"
#include "menu/dispatch.h"
#include "menu/panel.h"
#include "patterns/star_field.h"
#include "pictures/title_screen.h"
#include "platform/graph/drawing_state_scope.h"
#include "platform/graph/graphics_device.h"
#include "platform/host.h"
#include "platform/pc/pc.h"
#include "platform/text/cp437.h"
#include "platform/text/language.h"
#include "platform/text/notices.h"
#include "platform/text/printable.h"

namespace rastex {
namespace {

struct IndentedLine {
  int indent;
  const char* text;  // UTF-8
};
constexpr std::array<IndentedLine, 14> kHelpText = {{
    {0, N_("Aufruf: rastex /vXXX /rXXXX /z /nologo /sol7 /h oder /?")},
    {0, N_("Parameter:")},
    {11, N_("/v wählt die Farbdarstellung, /v16 = 16 Farben (nur auf")},
    {14, N_("Grafikkarten mit 512 KB RAM nötig  /v256 = Normalmodus")},
    {11, N_("/r Startauflösung, einige Karten mögen keine 640x480,")},
    {14, N_("dafür unterstützen sie höhere Modi /r800 oder /r1024")},
    {14, N_("(funktioniert nur im 256-Farben-Modus)")},
    {14, N_("/rnativ = die eigene Auflösung des Bildschirms (auch F12)")},
    {11, N_("/z wechselt nie den Bildschirmmodus: 640x480 bis 1280x1024")},
    {14, N_("zentriert 1:1 auf Schwarz, scharf auf Flachbildschirmen")},
    {11, N_("/nologo überspringt das Eingangslogo")},
    {15, N_("NUR FÜR lux-ABONNENTEN!!!!...;->")},
    {11, N_("/sol7 ... selber ausprobieren")},
    {11, N_("/h oder /? zeigt diese Hilfe")},
}};

// Written when no VESA BIOS answers. The padding is part of the text: the lines were laid out
// as a centred block on the 54-column text screen.
struct PaddedLine {
  int leading;
  const char* text;
  int trailing;
};
constexpr std::array<PaddedLine, 7> kNoVesaWarning = {{
    {17, N_("Kein VESA-Treiber geladen!!!"), 8},
    {54, "", 0},
    {15, N_("Bitte laden Sie ein VESA-TSR-Programm"), 2},
    {17, N_("von der DOS-Kommandozeile aus!"), 7},
    {0, "", 0},
    {18, N_("Soll rastex dennoch versuchen,"), 3},
    {15, N_("einen Grafikmodus zu starten ? [J/N]"), 3},
}};

// What /n and /s must carry: "/nologo" skips the title screen, "/sol7" runs the star field.
constexpr const char* kNoLogoValue = "ologo";
constexpr std::array<const char*, 2> kStarFieldValues = {"ol7", "wi2"};

constexpr const char* kNotice = "rastex " RASTEX_VERSION;
constexpr int kNoticeColour = 15;
constexpr int kNoticeSize = 5;
constexpr uint8_t kExitChar = 'x';
constexpr int kUsageExitCode = 2;

int16_t S(const Program& p, double v) { return ScaleToPixels(p, v); }

void WriteHelp(Program& p) {
  for (const IndentedLine& line : kHelpText) {
    p.pc.ConsoleWriteLine(std::string(line.indent, ' ') + Cp437(Tr(p, line.text)));
  }
}

// --help, --version and --monitors answer as on any Linux system: on the terminal as it is,
// exit code 0.
void AnswerLongOptions(Program& p) {
  if (HasLongOption(p.frame.args, "--help")) {
    WriteHelp(p);
    p.pc.Halt(0);
  }
  if (HasLongOption(p.frame.args, "--version")) {
    p.pc.ConsoleWriteLine(kNotice);
    p.pc.Halt(0);
  }
  if (HasLongOption(p.frame.args, "--monitors")) {
    WriteMonitorList(p);
    p.pc.Halt(0);
  }
}

// An option of the long kind that the program does not know is a mistake worth stopping for:
// the user meant something. Said on stderr with the usage line, as other programs do.
void RefuseUnknownOption(Program& p) {
  const std::string option = ReviewCommandLine(p.frame.args).unknown_option;
  if (option.empty()) return;
  p.pc.ErrorWriteLine(std::string(Tr(p, notices::kUnknownOption)) + EscapeControls(option));
  p.pc.ErrorWriteLine(kHelpText[0].text);
  p.pc.Halt(kUsageExitCode);
}

// Switches were always taken leniently; a parameter that changes nothing is only pointed out.
void WarnIgnoredParameters(Program& p) {
  for (const std::string& a : ReviewCommandLine(p.frame.args).ignored) {
    p.pc.ErrorWriteLine(std::string(Tr(p, notices::kIgnoredParameter)) + EscapeControls(a) +
                        std::string(Tr(p, notices::kSeeHelp)));
  }
}

// Without a VESA BIOS the user decides; a refusal ends the program quietly with 0.
void CheckVesa(Program& p) {
  p.frame.vesa_present = QueryVbeInfo(p).has_value();
  if (p.frame.vesa_present) {
    p.pc.ConsoleWriteLine();
    return;
  }
  Beep(p);
  for (const PaddedLine& line : kNoVesaWarning) {
    p.pc.ConsoleWriteLine(std::string(line.leading, ' ') + Cp437(Tr(p, line.text)) +
                          std::string(line.trailing, ' '));
  }
  if (!AskYesNo(p)) p.pc.Halt(0);
  p.pc.ConsoleWriteLine();
}

bool StarFieldRequested(const Program& p) {
  const std::string value = SwitchValue(p.frame.args, "S");
  for (const char* v : kStarFieldValues) {
    if (value == v) return true;
  }
  return false;
}

void ShowOpening(Program& p) {
  const DrawingStateScope scope(p.gd);
  const bool sixteen_colours = p.frame.current_driver == p.frame.driver16;
  if (SwitchValue(p.frame.args, "N") == kNoLogoValue || sixteen_colours) {
    p.gd.ClearDevice();
  } else {
    ShowTitleScreen(p);
  }
  // The panel is drawn over whatever the star field leaves. The loop speed that paces the
  // flight is measured only for it: a timer tick or two that every other start would wait.
  if (StarFieldRequested(p)) {
    p.frame.tick_loops = MeasureTickLoops(p);
    RunStarField(p);
  }
}

void ShowMenu(Program& p, MenuState& menu) {
  SetMouseVisible(p, false);
  DrawMenuBox(p);
  LayoutMenuButtons(p, menu);
  if (const Resolution* r = ResolutionOfMode(p.frame.current_mode)) {
    menu.buttons[CommandOfResolution(r->id)].selected = true;
  }
  DrawPanel(p, menu);
  SetMouseVisible(p, true);
}

void DrawNotice(Program& p) {
  p.gd.SetColor(kNoticeColour);
  SetScaledTextStyle(p, kSmallFont, kNoticeSize);
  p.gd.SetTextJustify(0, 0);
  // In the bottom left corner; the wide canvas of 1280x1024 ends a line above the edge.
  const int y = p.layout.wide ? S(p, 12.0) : p.layout.screen_max_y;
  p.gd.OutTextXY(S(p, 0.0), y, kNotice);
}

// /len or /lde; otherwise the language the user's environment asks for.
void ChooseLanguage(Program& p) {
  p.pc.SetLanguage(LanguageOfRun(p.frame.args, p.pc.host().UserLanguage()));
}

[[noreturn]] void Run(Program& p, MenuState& menu) {
  ChooseLanguage(p);
  AnswerLongOptions(p);
  RefuseUnknownOption(p);
  p.pc.ConsoleClear();
  p.pc.ConsoleWriteLine();
  if (HasSwitch(p.frame.args, "h") || HasSwitch(p.frame.args, "?")) {
    WriteHelp(p);
    p.pc.Halt(1);
  }
  WarnIgnoredParameters(p);
  ChooseStartMonitor(p);  // the BIOS below already answers for the chosen monitor
  p.frame.positive_mode = false;
  p.frame.with_text = false;
  CheckVesa(p);
  RegisterGraphics(p);  // from here on every end closes graphics first
  OpenGraphics(p);
  ComputeLayout(p);
  p.frame.mouse_absent = ResetMouse(p) == 0;
  ShowOpening(p);
  ShowMenu(p, menu);
  do {
    DrawNotice(p);
    DispatchCommand(p, menu);
  } while (menu.event.ch != kExitChar);
  p.gd.CloseGraph();
  p.pc.Halt(0);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, Host& host, const RunOptions& options) {
  Pc pc(host);
  GraphicsDevice gd(pc.Video());
  gd.SetTextObserver(options.text_observer);
  Program p(pc, gd);
  MenuState menu;
  p.frame.args = args;
  if (!options.program_path.empty()) pc.SetProgramPath(options.program_path);
  try {
    Run(p, menu);
  } catch (const ProgramStop& stop) {
    if (stop.halted()) return stop.code;
    if (options.on_stop) options.on_stop(p, menu);
    throw;
  }
}

}  // namespace rastex
