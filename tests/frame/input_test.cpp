/*
 * Checks how polled keys and mouse buttons become InputEvents, and the helpers around them:
 * InputPending, AskYesNo, WaitEvent, Beep and the cursor's visibility. A rig gets its input as a
 * script, in which blanks separate steps and "&" joins what one poll finds together. Reading can
 * take more than it reports, so several tests ask for a further event to see what is left.
 * Durations are measured on the host's virtual clock.
 */
#include "frame/input.h"

#include <gtest/gtest.h>

#include "support/program_rig.h"
#include "support/scenario.h"
#include "support/stop.h"

namespace rastex {
namespace {

using testing::ProgramRig;

// A rig at the menu in 640x480 with the keys as its script.
struct MenuRig : ProgramRig {
  explicit MenuRig(std::string_view keys, ScriptedHostConfig config = {})
      : ProgramRig(keys, std::move(config)) {
    OpenMenu();
  }
  // Starts from a fresh InputEvent each time, so no position carries over from the event before;
  // the test without a mouse calls ReadInputEvent itself for that reason.
  InputEvent Next() {
    InputEvent e;
    ReadInputEvent(p, e);
    return e;
  }
};

struct KeyCase {
  const char* key;
  uint16_t code;
  uint8_t ch;
};

// The code holds the scan code in its high byte and the character in the low one: Enter is 1Ch and
// 0Dh. Where the low byte is 0, ch is the scan code plus 80h, cut to a byte: F1 gives 3Bh + 80h =
// BBh, and F11 gives 85h + 80h = 105h, leaving 05h.
const KeyCase kKeyCases[] = {
    {"F1", 0x3B00, 0xBB},         {"F10", 0x4400, 0xC4},
    {"F11", 0x8500, 0x05},        {"x", 0x2D78, 0x78},
    {"X", 0x2D58, 0x58},          {"AltT", 0x1400, 0x94},
    {"AltP", 0x1900, 0x99},       {"Left", 0x4B00, 0xE0},  // grey keys keep Ch E0h
    {"Right", 0x4D00, 0xE0},      {"KP_Right", 0x4D00, 0xCD},
    {"Alt+KP:120", 0x0078, 0x78},  // a composed character has no scan code
    {"Enter", 0x1C0D, 0x0D},
};

TEST(InputTest, KeystrokeCodesAndCharacters) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.key);
    MenuRig rig(c.key);
    const InputEvent e = rig.Next();
    EXPECT_EQ(e.key, c.code);
    EXPECT_EQ(e.ch, c.ch);
    EXPECT_EQ(e.buttons, 0);
  }
}

TEST(InputTest, KeysTypedAheadOfAPollGiveOneEventAndAreGone) {
  MenuRig rig("a&b&c");
  EXPECT_EQ(rig.Next().key, 0x1E61);
  // The script running out is the proof: had b or c been kept, this call would have returned an
  // event.
  EXPECT_EQ(testing::StopOf([&] { rig.Next(); }), ProgramStop::Why::kScriptEnded)
      << "b or c survived the first event";
}

TEST(InputTest, AKeyAndAHeldButtonInOnePollGiveAClickAndTheKeyIsLost) {
  MenuRig rig("x&hold:30,40,200");
  const InputEvent e = rig.Next();
  EXPECT_EQ(e.key, 0);
  EXPECT_EQ(e.ch, 0);
  EXPECT_EQ(e.buttons, kMouseLeft);
  EXPECT_EQ(e.x, 30);
  EXPECT_EQ(e.y, 40);
  // Starts as true, so PeekKey has to clear it for the check to pass.
  bool waiting = true;
  PeekKey(rig.p, waiting);
  EXPECT_FALSE(waiting);
}

TEST(InputTest, WithoutAMouseEventsKeepThePreviousPosition) {
  ScriptedHostConfig config;
  config.mouse = false;
  // The scripted click must have no effect here; the first event is F1.
  MenuRig rig("click:100,100 F1", config);
  EXPECT_TRUE(rig.p.frame.mouse_absent);
  InputEvent e;
  // Values no script step contains, so finding them afterwards shows that the position was left
  // untouched.
  e.x = 5;
  e.y = 7;
  ReadInputEvent(rig.p, e);
  EXPECT_EQ(e.key, 0x3B00);
  EXPECT_EQ(e.buttons, 0);
  EXPECT_EQ(e.x, 5);
  EXPECT_EQ(e.y, 7);
}

TEST(InputTest, InputPendingPausesAHundredMillisecondsAfterAClick) {
  MenuRig rig("click:10,10");
  const double before = rig.host.virtual_ms();
  EXPECT_TRUE(InputPending(rig.p));
  const double spent = rig.host.virtual_ms() - before;
  // The pause itself is 100 ms; the upper bound leaves less than 10 ms for the polling around it.
  EXPECT_GE(spent, 100.0);
  EXPECT_LT(spent, 110.0);
}

TEST(InputTest, InputPendingTakesTheKeyItSees) {
  MenuRig rig("F5 Enter");
  EXPECT_TRUE(InputPending(rig.p));
  EXPECT_EQ(rig.Next().key, 0x1C0D) << "F5 was consumed by the test that saw it";
}

struct AnswerCase {
  const char* key;
  bool yes;
};
const AnswerCase kAnswers[] = {
    {"j", true},      {"J", true},       {"n", false},  {"N", false},
    {"Enter", false}, {"Escape", false}, {"F1", false}, {"y", false},
};

TEST(InputTest, AskYesNoSaysYesOnlyForJAndTakesTheWholeKey) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.key);
    // The "a" after the answer is the probe: if part of a key such as F1, which has a scan code
    // but no character, stayed behind, it would arrive first.
    MenuRig rig(std::string(c.key) + " a");
    EXPECT_EQ(AskYesNo(rig.p), c.yes);
    EXPECT_EQ(rig.Next().key, 0x1E61) << "something of the answer was left behind";
  }
}

TEST(InputTest, AskYesNoInTextModeReadsTheConsole) {
  ScriptedHostConfig config;
  // Two answers without a line end between them: each question takes one character, and the third
  // finds none left.
  config.console_input = "Jn";
  ProgramRig rig("", config);
  EXPECT_TRUE(AskYesNo(rig.p));
  EXPECT_FALSE(AskYesNo(rig.p));
  EXPECT_FALSE(AskYesNo(rig.p)) << "the end of input answers no";
}

TEST(InputTest, HidingTwiceAndShowingOnceLeavesTheCursorVisible) {
  MenuRig rig("");
  SetMouseVisible(rig.p, true);
  // Visibility is a state, not a count: the second hiding must not call for a second showing.
  SetMouseVisible(rig.p, false);
  SetMouseVisible(rig.p, false);
  Pause(rig.p, 1);
  EXPECT_FALSE(rig.host.cursor_visible());
  SetMouseVisible(rig.p, true);
  Pause(rig.p, 1);
  EXPECT_TRUE(rig.host.cursor_visible());
}

TEST(InputTest, BeepIsAThousandHertzForFiftyMilliseconds) {
  MenuRig rig("");
  Beep(rig.p);
  const auto& tones = rig.host.tones();
  // The tone and its end are two records, the end having 0 Hz; the time between them is the length
  // of the beep.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 1000);
  EXPECT_EQ(tones[1].hz, 0);
  EXPECT_NEAR(tones[1].at_ms - tones[0].at_ms, 50.0, 1.0);
}

TEST(InputTest, WaitEventEndsTheProgramOnLowerCaseXOnly) {
  // The capital must come back as an ordinary event, with graphics still open; the small letter
  // halts with code 0 and closes it.
  MenuRig upper("X");
  EXPECT_NO_THROW(WaitEvent(upper.p));
  EXPECT_TRUE(upper.gd.IsGraphicsOpen());

  MenuRig lower("x");
  try {
    WaitEvent(lower.p);
    FAIL() << "WaitEvent returned on x";
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 0);
  }
  EXPECT_FALSE(lower.host.graphics_open());
}

// The button of a click that was already taken stays down for a while on a real mouse; the waits
// after it must not take it again.
TEST(InputTest, AHeldButtonIsOneClickNotOneAtEveryPoll) {
  // The button stays down for 500 ms. The first read takes the press, and the second has to wait
  // through the rest of the hold until F1 arrives.
  MenuRig rig("hold:10,10,500 F1");
  EXPECT_EQ(rig.Next().buttons, kMouseLeft);
  const InputEvent second = rig.Next();
  EXPECT_EQ(second.key, 0x3B00) << "the still-held button came back as a click";
  EXPECT_GE(rig.host.virtual_ms(), 500.0);
}

TEST(InputTest, InputPendingIgnoresTheButtonOfTheClickAlreadyTaken) {
  MenuRig rig("hold:10,10,500");
  EXPECT_EQ(rig.Next().buttons, kMouseLeft);
  // The button is still down, but its press was already reported, so nothing is pending.
  EXPECT_FALSE(InputPending(rig.p));
  EXPECT_LT(rig.host.virtual_ms(), 100.0) << "no 100 ms click pause for a held button";
}

TEST(InputTest, ANewPressAfterTheReleaseIsANewClick) {
  // The release between the two steps is what makes the second press count; its own position shows
  // that it is not the first one repeated.
  MenuRig rig("hold:10,10,300 click:20,25");
  EXPECT_EQ(rig.Next().buttons, kMouseLeft);
  const InputEvent second = rig.Next();
  EXPECT_EQ(second.buttons, kMouseLeft);
  EXPECT_EQ(second.x, 20);
  EXPECT_EQ(second.y, 25);
}

}  // namespace
}  // namespace rastex
