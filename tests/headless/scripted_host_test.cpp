/*
 * Checks the parsers for input scripts and wall-clock times, and the host that plays a script to a
 * program on a virtual clock. A script's text becomes a list of steps, each a list of actions,
 * which the host hands out as the test polls it. Sleeps, waits and clock reads move the time, so
 * the order of polls and sleeps in a test decides what it sees. Once the script has run out, a
 * wanted poll throws ProgramStop, and the tests read the reason and the time from it.
 */
#include "platform/headless/scripted_host.h"

#include <gtest/gtest.h>

#include "support/stop.h"

namespace rastex {
namespace {

using Kind = ScriptAction::Kind;

TEST(ParseScriptTest, KeyNamesBecomeKeyPresses) {
  struct Case {
    const char* token;
    HostKey key;
    char32_t text;
    KeyMods mods;
  };
  // A lone letter keeps its case and carries no Shift, so "X" is U'X' with no modifier. With Alt,
  // a capital becomes the small letter, and the plus sign may be left out: "AltT" and "Alt+T" both
  // give Alt with U't'. Named keys have text 0, except Space, which is a character.
  const Case cases[] = {
      {"F1", HostKey::kF1, 0, KeyMods::kNone},
      {"F12", HostKey::kF12, 0, KeyMods::kNone},
      {"x", HostKey::kCharacter, U'x', KeyMods::kNone},
      {"X", HostKey::kCharacter, U'X', KeyMods::kNone},
      {"ä", HostKey::kCharacter, U'ä', KeyMods::kNone},
      {"&", HostKey::kCharacter, U'&', KeyMods::kNone},
      {"AltT", HostKey::kCharacter, U't', KeyMods::kAlt},
      {"AltP", HostKey::kCharacter, U'p', KeyMods::kAlt},
      {"Alt+T", HostKey::kCharacter, U't', KeyMods::kAlt},
      {"Ctrl+c", HostKey::kCharacter, U'c', KeyMods::kCtrl},
      {"Shift+F1", HostKey::kF1, 0, KeyMods::kShift},
      {"Space", HostKey::kCharacter, U' ', KeyMods::kNone},
      {"Right", HostKey::kRight, 0, KeyMods::kNone},
      {"PgDn", HostKey::kPageDown, 0, KeyMods::kNone},
      {"KP_Right", HostKey::kKpRight, 0, KeyMods::kNone},
      {"KP_7", HostKey::kKp7, 0, KeyMods::kNone},
      {"Enter", HostKey::kEnter, 0, KeyMods::kNone},
      {"Escape", HostKey::kEscape, 0, KeyMods::kNone},
      {"Backspace", HostKey::kBackspace, 0, KeyMods::kNone},
      {"Tab", HostKey::kTab, 0, KeyMods::kNone},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto steps = ParseScript(c.token, &error);
    ASSERT_TRUE(steps) << c.token << ": " << error;
    // Both sizes are asserted, not just expected, because the lines after index into the step and
    // its action.
    ASSERT_EQ(steps->size(), 1u) << c.token;
    ASSERT_EQ((*steps)[0].size(), 1u) << c.token;
    const ScriptAction& a = (*steps)[0][0];
    ASSERT_EQ(a.kind, Kind::kKeys) << c.token;
    ASSERT_EQ(a.keys.size(), 1u) << c.token;
    EXPECT_EQ(a.keys[0].key, c.key) << c.token;
    EXPECT_EQ(a.keys[0].text, c.text) << c.token;
    EXPECT_EQ(a.keys[0].mods, c.mods) << c.token;
  }
}

TEST(ParseScriptTest, MouseTimeAndGroupedSteps) {
  std::string error;
  // Spaces, tabs and line breaks all separate steps, and those at either end add none. An
  // ampersand joins actions into one step, so the twelve actions here make ten steps.
  const auto steps = ParseScript(
      "  click:10,20 click:5,6,right\thold:1,2,300,middle move:7,8\npause:350 Alt+KP:120 a&b "
      "x&hold:3,4,200 Quit PrintScreen ",
      &error);
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 10u);
  const auto& s = *steps;
  EXPECT_EQ(s[0][0].kind, Kind::kButton);
  EXPECT_EQ(s[0][0].x, 10);
  EXPECT_EQ(s[0][0].y, 20);
  EXPECT_EQ(s[0][0].buttons, kMouseLeft);
  // A click names no duration and gets 50 ms; a hold brings its own.
  EXPECT_EQ(s[0][0].ms, 50);
  EXPECT_EQ(s[1][0].buttons, kMouseRight);
  EXPECT_EQ(s[2][0].buttons, kMouseMiddle);
  EXPECT_EQ(s[2][0].ms, 300);
  EXPECT_EQ(s[3][0].kind, Kind::kMove);
  EXPECT_EQ(s[4][0].kind, Kind::kPause);
  EXPECT_EQ(s[4][0].ms, 350);
  // The three digits of 120 become three keypad presses, with the release of Alt as a fourth key
  // in the same action.
  ASSERT_EQ(s[5][0].keys.size(), 4u);  // Alt+1, Alt+2, Alt+0, Alt released
  EXPECT_EQ(s[5][0].keys[1].key, HostKey::kKp2);
  EXPECT_EQ(s[5][0].keys[3].key, HostKey::kAltRelease);
  EXPECT_EQ(s[6].size(), 2u);
  ASSERT_EQ(s[7].size(), 2u);
  EXPECT_EQ(s[7][1].kind, Kind::kButton);
  EXPECT_EQ(s[8][0].kind, Kind::kQuit);
  EXPECT_EQ(s[9][0].kind, Kind::kPrintScreen);
}

TEST(ParseScriptTest, ErrorsNameTheBadToken) {
  struct Case {
    const char* script;
    const char* expected;  // part of the message
  };
  // One bad token fails the whole script, even after a good one, as in "F5 Foo". A prefix with
  // nothing after it, as in "Ctrl+", is reported as an unknown key under its full spelling.
  const Case cases[] = {
      {"F5 Foo", "\"Foo\""},
      {"F13", "unknown key name \"F13\""},
      {"click:10", "expected click:X,Y"},
      {"click:a,b", "whole numbers"},
      {"click:1,2,left,3", "expected click:X,Y"},
      {"click:1,2,top", "unknown button \"top\""},
      {"hold:1,2", "expected hold:X,Y,MS"},
      {"hold:1,2,-5", "MS is a whole number"},
      {"pause:", "expected pause:MS"},
      {"pause:1.5", "expected pause:MS"},
      {"Alt+KP:12a", "Alt+KP"},
      {"drag:1,2", "unknown step \"drag:\""},
      {"a&&b", "empty part"},
      {"Ctrl+", "unknown key name \"Ctrl+\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, &error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
  }
}

TEST(ParseWallClockTest, AcceptsDateTimeWithOptionalSecondsAndFraction) {
  std::string error;
  auto t = ParseWallClock("1995-03-31T12:00:00.42", &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->year, 1995);
  EXPECT_EQ(t->day, 31);
  // The text holds no weekday, so the parser works it out from the date. Sunday is 0, which makes
  // Friday 5.
  EXPECT_EQ(t->weekday, 5);  // a Friday
  EXPECT_EQ(t->hundredths, 42);
  t = ParseWallClock("2024-02-29T08:15", &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->minute, 15);
  EXPECT_EQ(t->second, 0);
  // The day is checked against the month and the year: 2024 is a leap year and has a 29 February,
  // 2023 has none.
  EXPECT_FALSE(ParseWallClock("2023-02-29T08:15", &error));
  EXPECT_NE(error.find("no such day"), std::string::npos);
  EXPECT_FALSE(ParseWallClock("1995-13-01T00:00", &error));
  EXPECT_FALSE(ParseWallClock("yesterday", &error));
}

// Turns script text into steps for a host. The text must be one that parses. ASSERT_TRUE cannot be
// used here, as it returns without a value.
std::vector<ScriptStep> Steps(std::string_view text) {
  std::string error;
  auto steps = ParseScript(text, &error);
  EXPECT_TRUE(steps) << error;
  return *steps;
}

TEST(ScriptedHostTest, HandsOverOneStepPerWantedPollAndThenWaits) {
  ScriptedHost host({}, Steps("F1 click:5,6"));
  EXPECT_TRUE(host.PollEvents(InputDemand::kPump).keys.empty());  // a pump takes no step
  HostInput in = host.PollEvents(InputDemand::kWanted);
  ASSERT_EQ(in.keys.size(), 1u);
  EXPECT_EQ(in.keys[0].key, HostKey::kF1);
  in = host.PollEvents(InputDemand::kWanted);
  ASSERT_TRUE(in.mouse);
  EXPECT_EQ(in.mouse->buttons, kMouseLeft);
  // The click is held for 50 ms; meanwhile the host neither advances nor stops.
  host.SleepMs(49);
  EXPECT_FALSE(host.PollEvents(InputDemand::kWanted).mouse);
  host.SleepMs(1);
  in = host.PollEvents(InputDemand::kPump);
  // Even a pump delivers the release, because it belongs to a step already under way; it is the
  // start of a new step that needs a wanted poll.
  ASSERT_TRUE(in.mouse);
  EXPECT_EQ(in.mouse->buttons, 0);
  EXPECT_EQ(in.mouse->x, 5);
  EXPECT_TRUE(host.script_done());
  // The program gets one look at the released button before anything else happens.
  EXPECT_TRUE(host.PollEvents(InputDemand::kWanted).keys.empty());
  try {
    host.PollEvents(InputDemand::kWanted);
    FAIL() << "no stop at the end of the script";
  } catch (const ProgramStop& waiting) {
    // A halted stop is not the end of the script, so it is thrown on and fails the test.
    if (waiting.halted()) throw;
    // The two sleeps, 49 and 1 ms, make up the whole time.
    EXPECT_NEAR(waiting.virtual_ms, 50, 0.01);
  }
}

// How long the program runs on after a step before it can take the next: from the hand-over to
// the next look for input with the step finished (for a click, after its release was seen).
TEST(ScriptedHostTest, ReadyTimeRunsFromHandOverToTheNextLookForInput) {
  ScriptedHost host({}, Steps("F1 click:5,6 x"));
  host.PollEvents(InputDemand::kWanted);  // F1
  host.SleepMs(300);
  host.PollEvents(InputDemand::kPump);    // a pump is no look for input
  host.PollEvents(InputDemand::kWanted);  // the click, at 300 ms
  host.SleepMs(50);
  host.PollEvents(InputDemand::kWanted);  // sees the release
  host.SleepMs(10);
  host.PollEvents(InputDemand::kWanted);  // x, at 360 ms; the program ends on it
  // Three steps give two times: no look for input follows x, so its time is never completed.
  ASSERT_EQ(host.ready_after_ms().size(), 2u);
  EXPECT_NEAR(host.ready_after_ms()[0], 300, 0.01);
  // The click was handed over at 300 ms and x at 360. The poll at 350 ms, which sees the release,
  // does not end the measurement; the 50 ms of holding count towards the 60.
  EXPECT_NEAR(host.ready_after_ms()[1], 60, 0.01);

  ScriptedHost waiting({}, Steps("F1"));
  waiting.PollEvents(InputDemand::kWanted);
  waiting.SleepMs(20);
  EXPECT_EQ(testing::StopOf([&] { waiting.PollEvents(InputDemand::kWanted); }),
            ProgramStop::Why::kScriptEnded);
  // Polling again after the end stops again for the same reason, and adds no second ready time.
  EXPECT_EQ(testing::StopOf([&] { waiting.PollEvents(InputDemand::kWanted); }),
            ProgramStop::Why::kScriptEnded);
  ASSERT_EQ(waiting.ready_after_ms().size(), 1u) << "the first look after the step counts";
  EXPECT_NEAR(waiting.ready_after_ms()[0], 20, 0.01);
}

TEST(ScriptedHostTest, VirtualClockAdvancesBySleepsWaitsAndReads) {
  ScriptedHost host({}, Steps("pause:350"));
  const double t0 = host.NowMs();
  EXPECT_NEAR(host.NowMs() - t0, 0.001, 1e-9);  // each read costs 1 us
  host.PollEvents(InputDemand::kWanted);        // the pause begins
  // The 1000 ms are an upper limit; the end of the pause at 350 ms cuts the wait short.
  host.WaitForInput(1000);                      // returns when the pause ends
  EXPECT_NEAR(host.virtual_ms(), 350, 0.01);
  EXPECT_EQ(testing::StopOf([&] { host.PollEvents(InputDemand::kWanted); }),
            ProgramStop::Why::kScriptEnded);
  // The clock can still be moved after the stop: 350 + 1000 = 1350.
  host.SleepMs(1000);
  EXPECT_NEAR(host.virtual_ms(), 1350, 0.01);
}

TEST(ScriptedHostTest, AStuckRunStops) {
  ScriptedHostConfig config;
  config.max_virtual_ms = 100;
  ScriptedHost host(config);
  // The sleep itself throws on passing the limit of 100 ms, with no poll needed, so a program that
  // merely sleeps is stopped too.
  EXPECT_THROW(host.SleepMs(200), std::runtime_error);
}

TEST(ScriptedHostTest, WallClockRunsOnVirtualTime) {
  ScriptedHostConfig config;
  std::string error;
  config.wall_clock_start = *ParseWallClock("1995-03-31T23:59:59.50", &error);
  ScriptedHost host(config);
  // 59.50 s plus 0.60 s is 0.10 s into the next minute. That carries through hour and day into
  // April, and Friday becomes Saturday.
  host.SleepMs(600);
  const CivilTime t = host.WallClock();
  EXPECT_EQ(t.month, 4);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 6);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.hundredths, 10);
}

TEST(ScriptedHostTest, ConsoleInputEndsWithMinusOne) {
  ScriptedHostConfig config;
  config.console_input = "jn";
  ScriptedHost host(config);
  EXPECT_EQ(host.ConsoleReadKey(), 'j');
  EXPECT_EQ(host.ConsoleReadKey(), 'n');
  EXPECT_EQ(host.ConsoleReadKey(), -1);
  // The end is lasting: further reads give -1 again.
  EXPECT_EQ(host.ConsoleReadKey(), -1);
}

TEST(ScriptedHostTest, PrintScreenKeepsTheFrameForItself) {
  ScriptedHost host({}, Steps("PrintScreen"));
  ASSERT_TRUE(host.OpenFrame(4, 2, nullptr));
  Surface s(4, 2);
  s.Row(1)[3] = 5;
  // The frame must be presented before the poll, since the picture kept is of what was shown last.
  host.Present(s, DacPalette{}, false);
  // The step is carried out inside the poll, and the program gets no key from it.
  EXPECT_TRUE(host.PollEvents(InputDemand::kWanted).keys.empty());
  ASSERT_EQ(host.print_screens().size(), 1u);
  EXPECT_EQ(host.print_screens()[0].At(3, 1), 5);
}

}  // namespace
}  // namespace rastex
