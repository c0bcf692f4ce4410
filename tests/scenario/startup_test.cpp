// The start-up as a user meets it: help, the VESA warning, the colour-depth question, the
// start resolution and the first screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

// Compared whole, so each space and newline counts. /h prints an empty line before it and --help
// does not; the tests add that newline themselves. The first line is repeated as kUsage in
// UnknownOptionsEndWithTwoAndIgnoredSwitchesAreSaid and has to change together with it.
const std::string kHelp =
    "Aufruf: rastex /vXXX /rXXXX /z /nologo /sol7 /h oder /?\n"
    "Parameter:\n"
    "           /v wählt die Farbdarstellung, /v16 = 16 Farben (nur auf\n"
    "              Grafikkarten mit 512 KB RAM nötig  /v256 = Normalmodus\n"
    "           /r Startauflösung, einige Karten mögen keine 640x480,\n"
    "              dafür unterstützen sie höhere Modi /r800 oder /r1024\n"
    "              (funktioniert nur im 256-Farben-Modus)\n"
    "              /rnativ = die eigene Auflösung des Bildschirms (auch F12)\n"
    "           /z wechselt nie den Bildschirmmodus: 640x480 bis 1280x1024\n"
    "              zentriert 1:1 auf Schwarz, scharf auf Flachbildschirmen\n"
    "           /nologo überspringt das Eingangslogo\n"
    "               NUR FÜR lux-ABONNENTEN!!!!...;->\n"
    "           /sol7 ... selber ausprobieren\n"
    "           /h oder /? zeigt diese Hilfe\n";

// The padding at the line ends is part of the expected output. What follows the text depends on
// the answer, so WithoutVesaTheUserDecides adds the last newline only where the run goes on.
const std::string kNoVesaWarning =
    "                 Kein VESA-Treiber geladen!!!        \n"
    "                                                      \n"
    "               Bitte laden Sie ein VESA-TSR-Programm  \n"
    "                 von der DOS-Kommandozeile aus!       \n"
    "\n"
    "                  Soll rastex dennoch versuchen,   \n"
    "               einen Grafikmodus zu starten ? [J/N]   \n";

// Ends in "> " with no newline: the cursor waits on that line, and whatever is printed next
// continues it.
const std::string kColourQuestion =
    "Können Sie 256 Farben bei 1024*768 Pixeln darstellen\n"
    "Dies erfordert 1 MByte Video-RAM!\n"
    "                                                      \n"
    "Geben Sie bitte 'j' oder 'n' ein!\n"
    "> ";

// The menu box's top-left pixel: light grey once the menu is up.
bool ShowsMenu(const ScenarioResult& r) { return r.waiting && r.Pixel(199, 39) == 7; }

// The cases show that 'h' in either case asks for help whatever letters follow, even "/hallo", and
// that it wins over valid switches around it.
TEST(StartupTest, HelpSwitchesPrintElevenLinesAndEndWithOne) {
  const std::vector<std::vector<std::string>> kHelpLines = {
      {"/h"}, {"-H"}, {"/help"}, {"/?"}, {"-?"}, {"/v256", "/nologo", "/hallo", "/r800"},
  };
  for (const auto& switches : kHelpLines) {
    SCOPED_TRACE(switches.front());
    // Without VESA the program would beep and ask; the same result in both rounds shows that help
    // is handled first.
    for (bool vesa : {true, false}) {
      const ScenarioResult r = RunScenario({.switches = switches, .vesa = vesa});
      EXPECT_FALSE(r.waiting);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.console, "\n" + kHelp) << "help comes before the VESA check";
      EXPECT_EQ(r.presents, 0) << "no graphics";
      EXPECT_TRUE(r.tones.empty());
    }
  }
}

// The options a Linux user tries first answer on the terminal as it is, before any question,
// and end with 0; the one-letter switches keep their meaning beside them.
TEST(StartupTest, LongHelpAndVersionAnswerAndEndWithZero) {
  const std::string kVersion = std::string("rastex ") + RASTEX_VERSION + "\n";
  // The long options win over one-letter switches: "/h --version" prints the version and ends with
  // 0, not 1. Between two long ones, --help comes out on top in the order tried here.
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{"--help"}, kHelp},
      {{"/v256", "/nologo", "--help"}, kHelp},
      {{"--version"}, kVersion},
      {{"/h", "--version"}, kVersion},
      {{"--help", "--version"}, kHelp},
  };
  for (const auto& [switches, console] : kCases) {
    SCOPED_TRACE(switches.back());
    // As with /h, the VESA check must not come first, so the missing driver may change nothing.
    for (bool vesa : {true, false}) {
      const ScenarioResult r = RunScenario({.switches = switches, .vesa = vesa});
      EXPECT_FALSE(r.waiting);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.console, console) << "no cleared screen, no question";
      EXPECT_EQ(r.presents, 0);
    }
  }
}

// A long option nobody knows is a typing error worth stopping for; a switch that changes nothing
// is only pointed out, on stderr, and the run goes on as without it.
TEST(StartupTest, UnknownOptionsEndWithTwoAndIgnoredSwitchesAreSaid) {
  const std::string kUsage = "Aufruf: rastex /vXXX /rXXXX /z /nologo /sol7 /h oder /?\n";
  // "--nologo" is among them although "/nologo" and "-nologo" are valid: two dashes mark a long
  // option, and those are matched as a separate set.
  for (const char* option : {"--verison", "--hilfe", "--nologo"}) {
    SCOPED_TRACE(option);
    const ScenarioResult r = RunScenario({.switches = {"/v256", option}, .answer = "j"});
    ASSERT_FALSE(r.waiting);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.errors, "rastex: unbekannte Option: " + std::string(option) + "\n" + kUsage);
    EXPECT_EQ(r.console, "") << "before the screen is cleared or anything asked";
  }
  // The option is repeated with its control bytes spelled out: the ESC byte becomes the four
  // characters \x1b and BEL becomes \x07, so the terminal shows them instead of acting on them.
  const ScenarioResult escaped = RunScenario({.switches = {"--\x1b]0;x\x07"}});
  EXPECT_EQ(escaped.errors, "rastex: unbekannte Option: --\\x1b]0;x\\x07\n" + kUsage);

  // Two of the five switches take effect and three are reported, one line each in the order given.
  // /r1600 has the form of a start resolution but names a size that is not offered.
  const ScenarioResult ignored =
      RunScenario({.switches = {"/x", "/v256", "/r1600", "/nologo", "/\x1b[2J"}});
  EXPECT_TRUE(ShowsMenu(ignored)) << "the run goes on";
  EXPECT_EQ(ignored.errors,
            "rastex: Parameter übergangen: /x (rastex --help zeigt alle)\n"
            "rastex: Parameter übergangen: /r1600 (rastex --help zeigt alle)\n"
            "rastex: Parameter übergangen: /\\x1b[2J (rastex --help zeigt alle)\n");
  // The counterpart: with valid switches alone, stderr stays empty.
  EXPECT_EQ(RunScenario({.switches = {"/v256", "/nologo", "/r800"}}).errors, "");
}

// Started where no one can answer, the program asks nothing about colours: it takes 256 and says
// so on stderr; a /v switch still decides, and says nothing.
TEST(StartupTest, WithoutATerminalTheColoursAreTakenAndSaid) {
  // No /v switch is given, so this run would ask if it had a terminal.
  const ScenarioResult r = RunScenario({.switches = {"/nologo"}, .input_is_terminal = false});
  EXPECT_TRUE(ShowsMenu(r));
  EXPECT_EQ(r.console, "\n\n") << "no question";
  EXPECT_EQ(r.errors, "rastex: kein Terminal für die Frage: 256 Farben (16 Farben mit /v16)\n");
  const ScenarioResult asked = RunScenario({.switches = {"/nologo"}, .answer = "j"});
  // The palette is compared along with the pixels, since equal pixel values under another palette
  // would be a different picture.
  EXPECT_TRUE(std::ranges::equal(r.frame.pixels(), asked.frame.pixels()) && r.dac == asked.dac)
      << "the screen of the answer yes";
  // With the depth chosen there is nothing left to ask, so the missing terminal needs no message,
  // for 16 colours as for 256.
  for (const char* v : {"/v16", "/v256"}) {
    const ScenarioResult chosen =
        RunScenario({.switches = {v, "/nologo"}, .input_is_terminal = false});
    EXPECT_TRUE(chosen.waiting) << v;
    EXPECT_EQ(chosen.errors, "") << v;
  }
}

// The answer is not echoed, so the prompt's line is still open when graphics start; the shell
// must not continue on it.
TEST(StartupTest, ThePromptLineIsEndedWhenTheProgramEnds) {
  // No switches, so each run asks. The keys must end the program, because the closing newline
  // comes only then; ColourDepthQuestion checks that a run still waiting has none after the
  // prompt.
  const std::pair<const char*, const char*> kCases[] = {{"j", "x"}, {"n", "x"}, {"j", "F6 x"}};
  for (const auto& [answer, keys] : kCases) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = RunScenario({.keys = keys, .answer = answer});
    ASSERT_FALSE(r.waiting);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, "\n\n" + kColourQuestion + "\n");
  }
}

// One reply to the warning and whether the program starts graphics after it.
struct VesaAnswer {
  const char* answer;
  bool goes_on;
};

// Only 'j' in either case goes on. Enter in both its forms, the end of input and an escape
// sequence all count as no, so a stray key does not start graphics without a driver.
TEST(StartupTest, WithoutVesaTheUserDecides) {
  const VesaAnswer kAnswers[] = {
      {"j", true},         {"J", true},   {"n", false}, {"N", false},
      {"\r", false},       {"\n", false}, {"", false},  // end of input
      {"\x1b[11~", false},                              // a function key on the terminal
  };
  for (const VesaAnswer& a : kAnswers) {
    SCOPED_TRACE(::testing::Message() << "answer '" << a.answer << "'");
    const ScenarioResult r =
        RunScenario({.switches = {"/v256", "/nologo"}, .vesa = false, .answer = a.answer});
    // Must hold before tones[0] is read. Only the first tone's pitch is checked.
    ASSERT_EQ(r.tones.size(), 2u) << "a beep before the warning";
    EXPECT_EQ(r.tones[0].hz, 1000);
    if (a.goes_on) {
      EXPECT_TRUE(ShowsMenu(r));
      // The newline after the warning belongs to the run that goes on; after a refusal the text
      // ends with the warning itself.
      EXPECT_EQ(r.console, "\n" + kNoVesaWarning + "\n");
    } else {
      EXPECT_FALSE(r.waiting);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.console, "\n" + kNoVesaWarning) << "nothing after the refusal";
      // A refusal must come before the first picture is shown, not merely end the program soon
      // after it.
      EXPECT_EQ(r.presents, 0);
    }
  }
}

TEST(StartupTest, WithVesaOneEmptyLineAndNoBeep) {
  const ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo"}});
  EXPECT_TRUE(ShowsMenu(r));
  // The counterpart to the case above: with a driver the second newline stands where the warning
  // would have been.
  EXPECT_EQ(r.console, "\n\n");
  EXPECT_TRUE(r.tones.empty());
}

// One start with its reply. Where asks is false the reply is there but must have no effect.
struct ColourCase {
  std::vector<std::string> switches;
  const char* answer;
  bool asks;
  bool title_screen;  // only in 256-colour operation without /nologo
};

TEST(StartupTest, ColourDepthQuestion) {
  // A /v with another number or none decides nothing, so "/v8" and "/v" still ask. Of two valid
  // ones the last wins: "/v16 /v256" gives the title screen of 256-colour operation. "/v256" with
  // the reply 'n' shows that the reply is not used.
  const ColourCase kCases[] = {
      {{}, "j", true, true},
      {{}, "J", true, true},
      {{}, "n", true, false},
      {{}, "", true, false},
      {{"/v8"}, "j", true, true},
      {{"/v"}, "n", true, false},
      {{"/v256"}, "n", false, true},
      {{"/v16"}, "j", false, false},
      {{"/v16", "/v256"}, "", false, true},
      {{"/v256", "/v16"}, "", false, false},
  };
  for (const ColourCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << (c.switches.empty() ? "-" : c.switches.back())
                                      << " answer '" << c.answer << "'");
    const ScenarioResult r = RunScenario({.switches = c.switches, .answer = c.answer});
    // The screen checks below make sense only for a program that is still running.
    ASSERT_TRUE(r.waiting);
    // The console ends right at the prompt while the program waits: the reply is not echoed and no
    // newline follows yet.
    EXPECT_EQ(r.console, c.asks ? "\n\n" + kColourQuestion : "\n\n") << "nothing after the key";
    EXPECT_EQ(r.width(), 640);
    // The title screen waits for a key itself; 16-colour operation goes straight to the menu.
    EXPECT_EQ(ShowsMenu(r), !c.title_screen);
  }
}

// The switches, the size they should lead to and the number of the button shown as chosen, counted
// from 1.
struct StartModeCase {
  std::vector<std::string> switches;
  int width, height;
  int selected;  // button of the start resolution
};

TEST(StartupTest, StartResolutionAndItsSelectedButton) {
  // The letter r counts in either case, but the number must stand alone: "/r800x600" is not read
  // as 800 and leaves the default 640x480. The last case needs no /nologo because 16-colour
  // operation goes straight to the menu, where the buttons can be checked.
  const StartModeCase kCases[] = {
      {{"/v256", "/nologo"}, 640, 480, 1},
      {{"/v256", "/nologo", "/r800"}, 800, 600, 2},
      {{"/v256", "/nologo", "/R1024"}, 1024, 768, 3},
      {{"/v256", "/nologo", "/r640"}, 640, 480, 1},
      {{"/v256", "/nologo", "/r800x600"}, 640, 480, 1},
      {{"/v16", "/r1024"}, 640, 480, 1},  // detection decides the mode
  };
  for (const StartModeCase& c : kCases) {
    SCOPED_TRACE(c.switches.back());
    const ScenarioResult r = RunScenario({.switches = c.switches});
    ASSERT_TRUE(r.waiting);
    ASSERT_EQ(r.width(), c.width);
    ASSERT_EQ(r.height(), c.height);
    // ButtonsAt wants the mode number, not the width: 640 gives 2, 800 gives 3 and 1024 gives 4. A
    // case with another size would need a branch here, as any other width falls through to 4.
    const int16_t mode = c.width == 640 ? 2 : c.width == 800 ? 3 : 4;
    const auto b = testing::ButtonsAt(mode);
    // The pixel just inside the corner is 8 on the chosen button and 7 on the rest. Looking at all
    // four also catches a second button that is shown as chosen.
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(r.Pixel(b[i].x + 1, b[i].y + 1), i == c.selected ? 8 : 7) << "button " << i;
    }
  }
}

TEST(StartupTest, NologoOnlyInLowerCase) {
  // Case is free only for the first letter: "/Nologo" works and "/NOLOGO" does not. "/n" shows
  // that the word cannot be shortened.
  const std::pair<const char*, bool> kCases[] = {
      {"/nologo", true}, {"-nologo", true}, {"/Nologo", true}, {"/NOLOGO", false}, {"/n", false},
  };
  for (const auto& [sw, skips] : kCases) {
    SCOPED_TRACE(sw);
    const ScenarioResult r = RunScenario({.switches = {"/v256", sw}});
    // Where the switch is not accepted, the title screen stands in place of the menu.
    EXPECT_EQ(ShowsMenu(r), skips);
  }
}

TEST(StartupTest, GraphicsFailureAfterTheQuestionStaysOnThePromptLine) {
  // 640x400 is the only mode on offer, so no graphics mode the program wants can be opened. With
  // no switches the question comes first and is answered with yes.
  const ScenarioResult r = RunScenario({.display_modes = {{640, 400}}, .answer = "j"});
  EXPECT_FALSE(r.waiting);
  EXPECT_EQ(r.exit_code, 1);
  // The message follows "> " directly, since the prompt's line has not been ended when graphics
  // fail.
  const std::string expected_start =
      "\n\n" + kColourQuestion + "Grafikkarte wird nicht unterstützt: ";
  // Only the fixed start is compared; the reason after the colon may vary. substr shortens itself
  // on a short console, so a missing message shows up as a failed comparison and not as an
  // exception.
  EXPECT_EQ(r.console.substr(0, expected_start.size()), expected_start) << r.console;
  EXPECT_EQ(r.console.back(), '\n');
  EXPECT_FALSE(r.graphics_open);
}

TEST(StartupTest, TheNoticeLineSitsAtTheBottomLeft) {
  const ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo"}});
  // Looks for colour 15 in the bottom left strip, x from 0 to 190 and y from 440 to the last row
  // of the 480-row screen.
  const testing::InkBox notice = testing::FindInk(r.frame, 0, 440, 190, 479, 15);
  // Must hold first: without any ink the box has no meaningful edges.
  ASSERT_GT(notice.count, 0);
  EXPECT_LE(notice.min_x, 3);    // the first glyph's side bearing
  // The last row is 479, so up to three empty rows below the lowest ink are accepted.
  EXPECT_GE(notice.max_y, 476);  // standing on the bottom row

  // Ink that ends before the strip's right edge shows that the whole line was found and not cut
  // off by the search area.
  EXPECT_LT(notice.max_x, 190) << "about a dozen characters";
}

}  // namespace
}  // namespace rastex
