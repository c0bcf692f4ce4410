/*
 * Drives a Pc through its interrupt calls and direct methods on top of a scripted host, then looks
 * at the registers, the emulated memory and what the host recorded. The host supplies keys, mouse,
 * console input and a virtual clock, so waits are measured exactly without real time passing.
 * Script steps are consumed as the program polls or waits, and a poll after the last step ends the
 * run with a ProgramStop. Many tests therefore end their script with a long pause, and the order
 * of polls, delays and drawing decides what they see.
 */
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "support/stop.h"

namespace rastex {
namespace {

// A script that does not parse fails the test but yields no steps, so the fixture can still be
// built without reading an empty optional.
std::vector<ScriptStep> Script(std::string_view text) {
  std::string error;
  auto steps = ParseScript(text, &error);
  EXPECT_TRUE(steps) << error;
  return steps ? *steps : std::vector<ScriptStep>{};
}

class PcTest : public ::testing::Test {
 protected:
  // The old Pc goes first because it was built on a reference to the host that is replaced next.
  void Make(std::string_view script, ScriptedHostConfig config = {}) {
    pc_.reset();
    host_ = std::make_unique<ScriptedHost>(std::move(config), Script(script));
    pc_ = std::make_unique<Pc>(*host_);
  }
  void SetUp() override { Make(""); }

  // Returns the registers as the handler left them. ES, DX and DI keep their defaults, so tests
  // that pass a memory block fill in a Registers of their own.
  Registers Call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    pc_->Intr(vector, r);
    return r;
  }
  // INT 16h 11h: the waiting key or nullopt.
  std::optional<uint16_t> PeekKey() {
    // A set zero flag means that no key waits, and AX is then no key code.
    const Registers r = Call(0x16, 0x1100);
    return r.zero_flag ? std::nullopt : std::optional<uint16_t>(r.ax);
  }
  // Empties the keyboard buffer the way DOS programs do: the BIOS data area holds the head pointer
  // at 40:1A and the tail at 40:1C, and equal pointers mean an empty buffer.
  void Flush() { pc_->PokeWord(0x40, 0x1A, pc_->PeekWord(0x40, 0x1C)); }
  Surface* Open(int w = 640, int h = 480) {
    std::string error;
    Surface* s = pc_->Video().SetGraphicsMode(w, h, &error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  }

  // Declared before pc_ so that it is destroyed after it; members go in reverse order.
  std::unique_ptr<ScriptedHost> host_;
  std::unique_ptr<Pc> pc_;
};

TEST_F(PcTest, StatusCallLeavesTheKeyAndReadTakesIt) {
  Make("F1 x");
  Open();
  EXPECT_EQ(PeekKey(), 0x3B00);
  EXPECT_EQ(PeekKey(), 0x3B00);  // still there: no new step while a key waits
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x3B00);
  EXPECT_EQ(PeekKey(), 0x2D78);
  // With the x gone and no step left, the next poll has nothing to wait for and ends the run.
  Flush();
  EXPECT_EQ(testing::StopOf([&] { PeekKey(); }), ProgramStop::Why::kScriptEnded);
}

TEST_F(PcTest, StandardFunctionsTranslateGreyKeysExtendedOnesKeepThem) {
  Make("Right Right F11 KP_Right");
  Open();
  // Scan code 4D with E0 in the low byte marks the grey key. Function 01h reports the same waiting
  // key with 00 there, as a program for the older keyboard expects.
  EXPECT_EQ(PeekKey(), 0x4DE0);
  Registers r = Call(0x16, 0x0100);
  EXPECT_FALSE(r.zero_flag);
  EXPECT_EQ(r.ax, 0x4D00);
  // Drops the first Right, which the status calls only looked at, so the read below gets the
  // second one.
  Flush();
  EXPECT_EQ(Call(0x16, 0x1000).ax, 0x4DE0);
  // F11 does not exist for function 01h: it is skipped; the pad key after it is seen.
  EXPECT_TRUE(Call(0x16, 0x0100).zero_flag);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x4D00);
}

TEST_F(PcTest, TypedAheadKeysQueueAndAltKeypadComposes) {
  // Keys joined by & arrive together and wait in order. The Alt sequence types the character
  // number on the keypad: 120 is 78h, and it comes with scan code 0 because no single key produced
  // it.
  Make("a&b&c Alt+KP:120");
  Open();
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x1E61);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x3062);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x2E63);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x0078);
}

TEST_F(PcTest, FullBufferDropsKeys) {
  std::string keys;
  for (int i = 0; i < 20; ++i) keys += (i ? "&" : "") + std::string(1, static_cast<char>('a' + i));
  // Twenty keys, a to t, arrive at once. The BIOS buffer is a ring of 16 words with one kept free
  // to tell full from empty, so 15 fit and the last five are lost. The pause keeps the script from
  // ending when the loop finds the buffer empty.
  Make(keys + " pause:1000");
  Open();
  PeekKey();
  int count = 0;
  while (!Call(0x16, 0x0100).zero_flag) {
    Call(0x16, 0x0000);
    ++count;
  }
  EXPECT_EQ(count, 15);
}

TEST_F(PcTest, IdleStatusPollWaitsAboutOneMillisecond) {
  Make("pause:100");
  Open();
  EXPECT_FALSE(PeekKey());  // starts the pause
  // The first poll presented the new frame and began the pause, so only the cost of one idle pass
  // is measured.
  const double before = host_->virtual_ms();
  EXPECT_FALSE(PeekKey());
  const double spent = host_->virtual_ms() - before;
  EXPECT_GE(spent, 0.9);
  EXPECT_LT(spent, 1.5);
}

// A poll loop that has been quiet for a while waits longer per pass: a few seconds when it does
// nothing else, half a second when it reads the clock between its polls (it waits for a time).
TEST_F(PcTest, AQuietStatusPollWaitsLongerUnlessTheLoopReadsTheClock) {
  struct Case {
    const char* what;
    std::function<void(Pc&)> between_polls;
    double wait_ms;
  };
  const Case cases[] = {
      {"nothing else", [](Pc&) {}, 5000},
      {"the timer tick read", [](Pc& pc) { pc.TimerTicks(); }, 500},
      {"the date read", [](Pc& pc) { pc.GetDateTime(); }, 500},
  };
  for (const Case& c : cases) {
    // The pause must outlast the long waits: one may already happen while the loop below runs out
    // the activity, and another is the one measured.
    Make("pause:60000");
    Open();
    EXPECT_FALSE(PeekKey());  // starts the pause; the frame just presented is activity
    // Polls go on until 200 ms after opening, when the presented frame no longer counts as recent
    // activity. The clock is read only after that, since the mark it leaves lasts for a single
    // poll.
    const double opened = host_->virtual_ms();
    while (host_->virtual_ms() - opened < 200) EXPECT_FALSE(PeekKey());
    c.between_polls(*pc_);
    const double before = host_->virtual_ms();
    EXPECT_FALSE(PeekKey());
    EXPECT_NEAR(host_->virtual_ms() - before, c.wait_ms, 2) << c.what;
  }
}

TEST_F(PcTest, TextModeReadTakesOneConsoleKeyEndOfInputAnswersEscape) {
  ScriptedHostConfig config;
  // Seven bytes make five keys: j, the pair C3 A4, the broken pair E4 6A, the lone FF and the line
  // end, which reads as Enter (1C0D). The sixth read finds the input used up and gets Escape
  // (011B), so a program asking a question is not left waiting.
  config.console_input = "j\xC3\xA4\xE4j\xFF\n";
  Make("", config);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x246A);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x2884);  // UTF-8 "ä" is one key
  // Not UTF-8 (a Latin-1 terminal's "ä", then a byte that starts nothing): a '?' each, so
  // neither can answer a question "yes"; the byte that broke the first is taken with it.
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x353F);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x353F);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x1C0D);
  EXPECT_EQ(Call(0x16, 0x0000).ax, 0x011B);
}

TEST_F(PcTest, MouseCursorCounterAndPosition) {
  // The click lies outside the 640 x 480 screen on both axes, so that clamping shows in the
  // position read later.
  Make("click:700,-5,right pause:1000");
  Open();
  EXPECT_EQ(Call(0x33, 0).ax, 0xFFFF);
  EXPECT_FALSE(host_->cursor_visible());
  Call(0x33, 1);
  Call(0x33, 1);  // cannot go above visible
  Call(0x33, 2);
  // Reset leaves the counter at -1 and the first show brings it to 0. If the second show had
  // counted to 1, this single hide would leave the pointer visible.
  EXPECT_TRUE(Call(0x33, 3).bx != 0);  // presents first; counter -1: hidden
  EXPECT_FALSE(host_->cursor_visible());
  Call(0x33, 1);
  // The show before it brings the counter back to 0. The position 700,-5 is reported as 639,0.
  const Registers r = Call(0x33, 3);
  EXPECT_TRUE(host_->cursor_visible());
  EXPECT_EQ(r.bx, kMouseRight);
  EXPECT_EQ(r.cx, 639);  // clamped to the mode
  EXPECT_EQ(r.dx, 0);
  // Hide twice and show once: the counter is -1, hidden (the program hides by show+hide).
  Call(0x33, 2);
  Call(0x33, 2);
  Call(0x33, 1);
  Call(0x33, 3);
  EXPECT_FALSE(host_->cursor_visible());
  pc_->Delay(60);  // the click is released after 50 ms
  EXPECT_EQ(Call(0x33, 3).bx, 0);
}

TEST_F(PcTest, NoMouseDriverAnswersZeroAndLeavesRegisters) {
  ScriptedHostConfig config;
  config.mouse = false;
  Make("", config);
  EXPECT_EQ(Call(0x33, 0).ax, 0);
  // BX and CX go in with recognisable values because an absent driver must not write to them.
  const Registers r = Call(0x33, 3, 0x1234, 0x5678);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(r.cx, 0x5678);
}

TEST_F(PcTest, DacBlocksMoveSixBitTriplesThroughMemory) {
  Make("pause:1000");
  Open();
  auto memory = pc_->Memory();
  const uint32_t base = Pc::Linear(0x7000, 0);
  // Bit 6 is set on purpose: the bytes are 41h to 49h, and only their low six bits, 1 to 9, may
  // reach the DAC.
  for (int i = 0; i < 9; ++i) memory[base + i] = static_cast<uint8_t>(0x40 | (i + 1));
  Registers r;
  r.ax = 0x1012;
  r.bx = 254;
  r.cx = 3;  // only 254 and 255 exist
  r.es = 0x7000;
  r.dx = 0;
  pc_->Intr(0x10, r);
  const DacPalette& dac = pc_->Video().Dac();
  EXPECT_EQ(dac.Entry(254)[0], 1);  // masked to 6 bits
  EXPECT_EQ(dac.Entry(255)[2], 6);
  // Overwrites the source so that the bytes read back can only come from the DAC, and so that
  // writing past the second triple would show.
  std::fill_n(memory.begin() + base, 9, 0xEE);
  r.ax = 0x1017;
  pc_->Intr(0x10, r);
  EXPECT_EQ(memory[base + 0], 1);
  EXPECT_EQ(memory[base + 5], 6);
  EXPECT_EQ(memory[base + 6], 0xEE);  // nothing beyond register 255
  // The DAC change alone is presented at the next poll.
  Open();
  // Presents the new mode first; the one further present counted below is then due to the DAC
  // write alone. That write takes its triple from 7000:0, where the read-back left 1 as the first
  // byte.
  PeekKey();
  const int presents = host_->present_count();
  r.ax = 0x1012;
  r.bx = 3;
  r.cx = 1;
  pc_->Intr(0x10, r);
  pc_->Delay(1);
  EXPECT_EQ(host_->present_count(), presents + 1);
  EXPECT_EQ(host_->dac().Entry(3)[0], 1);
}

TEST_F(PcTest, ModeSetLoadsTheStandardColours) {
  Open();
  const DacPalette& dac = pc_->Video().Dac();
  // DAC values run from 0 to 63 after a mode set, so 42 is two thirds of full strength.
  EXPECT_EQ(dac.Entry(1)[2], 42);   // blue
  EXPECT_EQ(dac.Entry(14)[0], 63);  // yellow
  EXPECT_EQ(dac.Entry(15)[1], 63);  // white
}

TEST_F(PcTest, PresentsOnlyChangesAndBeforeItWaits) {
  Make("x");
  Surface* frame = Open();
  frame->Row(10)[20] = 7;
  frame->Touch();
  EXPECT_EQ(host_->present_count(), 0);
  PeekKey();
  EXPECT_EQ(host_->present_count(), 1);
  EXPECT_EQ(host_->frame().At(20, 10), 7);
  // Nothing was drawn since the last present, so neither this poll nor the delay may present
  // again.
  PeekKey();
  pc_->Delay(10);
  EXPECT_EQ(host_->present_count(), 1);
  frame->Row(0)[0] = 3;
  frame->Touch();
  pc_->Delay(10);
  EXPECT_EQ(host_->present_count(), 2);
  Flush();
  // At the wait that ends the script, the last drawing is on the screen.
  frame->Row(1)[1] = 9;
  frame->Touch();
  // The poll must present before it asks the host for the next step, because asking is what throws
  // here.
  EXPECT_EQ(testing::StopOf([&] { PeekKey(); }), ProgramStop::Why::kScriptEnded);
  EXPECT_EQ(host_->frame().At(1, 1), 9);
}

TEST_F(PcTest, FrameTooLargeForTheDisplayIsRefused) {
  ScriptedHostConfig config;
  config.display_modes = {{640, 480}, {800, 600}};
  Make("", config);
  std::string error;
  EXPECT_EQ(pc_->Video().SetGraphicsMode(1024, 768, &error), nullptr);
  // The message has to name both the size asked for and the largest one the display offers.
  EXPECT_NE(error.find("1024x768"), std::string::npos) << error;
  EXPECT_NE(error.find("800x600"), std::string::npos) << error;
  EXPECT_FALSE(host_->graphics_open());
  // A refusal leaves the video usable: a size that fits can be set right after it.
  EXPECT_NE(pc_->Video().SetGraphicsMode(640, 480, &error), nullptr);
  EXPECT_TRUE(host_->graphics_open());
  pc_->Video().SetTextMode();
  EXPECT_FALSE(host_->graphics_open());
}

TEST_F(PcTest, DelayIsDeadlineBased) {
  Open();
  const double start = host_->virtual_ms();
  pc_->Delay(350);
  const double spent = host_->virtual_ms() - start;
  EXPECT_GE(spent, 350.0);
  EXPECT_LT(spent, 351.0);
}

// Equal delays with only drawing between them are a frame loop that keeps its beat; the rest
// count from their own start.
TEST_F(PcTest, EqualDelaysKeepTheirBeatOthersCountFromNow) {
  // The first delay ends at 50. With 3 ms of work, a second delay of 50 that keeps the beat ends
  // at 100, and one that does not ends at 103. After 70 ms of work the beat's deadline of 100 has
  // passed, so the delay runs from 120 to 170.
  struct Case {
    const char* what;
    double work_ms;  // drawing between the two delays
    bool take_key;   // the program takes a key between them
    uint32_t second_ms;
    bool keeps_beat;
  };
  const Case cases[] = {
      {"a frame drawn between equal delays", 3, false, 50, true},
      {"a delay of another length", 3, false, 60, false},
      {"late by a whole delay", 70, false, 50, false},
      {"an answer to a key", 3, true, 50, false},
  };
  for (const Case& c : cases) {
    Make("a");
    Open();
    const double start = host_->virtual_ms();
    pc_->Delay(50);
    // Advances the virtual clock on the host directly, so the Pc sees time pass without a delay or
    // a poll, as it does while a program draws.
    host_->SleepMs(c.work_ms);
    if (c.take_key) {
      ASSERT_TRUE(PeekKey()) << c.what;
    }
    // Taken after the poll, whose own time must not count towards the second delay.
    const double second_start = host_->virtual_ms();
    pc_->Delay(c.second_ms);
    const double end = host_->virtual_ms();
    if (c.keeps_beat) {
      EXPECT_NEAR(end - start, 50.0 + c.second_ms, 0.01) << c.what;
    } else {
      EXPECT_NEAR(end - second_start, c.second_ms, 0.01) << c.what;
    }
  }
}

TEST_F(PcTest, TimerTickCountsAt18Point2Hz) {
  const auto ticks = [&] { return pc_->TimerTicks(); };
  const uint32_t first = ticks();
  // 12:00:00 is 43200 s after midnight: 786520 ticks.
  EXPECT_NEAR(first, 43200 * 18.2065, 2);
  pc_->Delay(10000);
  const uint32_t later = ticks();
  // Ten seconds at 18.2065 ticks a second are 182 ticks; the slack of one is for where in a tick
  // the count began.
  EXPECT_NEAR(later - first, 182, 1);
  // The 32-bit count lies in the BIOS data area as two words, the low one at 40:6C and the high
  // one at 40:6E.
  EXPECT_EQ(pc_->PeekWord(0x40, 0x6C) | static_cast<uint32_t>(pc_->PeekWord(0x40, 0x6E)) << 16,
            later)
      << "the BIOS data area holds the tick last read";
  // Counting loop passes over one tick ends deterministically on virtual time.
  const uint32_t b = pc_->TimerTicks() & 1;
  // Runs to the next change of the tick's lowest bit, so that the loop after it covers one whole
  // tick and not the rest of one.
  while ((pc_->TimerTicks() & 1) == b) {
  }
  uint64_t n = 0;
  while ((pc_->TimerTicks() & 1) != b) ++n;
  // A tick lasts about 55 ms, so more than 10000 passes means that a read costs less than about
  // 5.5 microseconds of virtual time on average.
  EXPECT_GT(n, 10000u);
}

TEST_F(PcTest, VbeInfoBlockListsTheDisplaysModes) {
  ScriptedHostConfig config;
  config.display_modes = {{640, 480}, {800, 600}, {1024, 768}};
  config.display = {"x11", "display 0", 1024, 768, 75};
  Make("", config);
  Registers r;
  // The function writes its block to ES:DI and answers 004Fh in AX when it succeeds.
  r.ax = 0x4F00;
  r.es = 0x7040;
  r.di = 0;
  pc_->Intr(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::memcmp(&pc_->Memory()[Pc::Linear(0x7040, 0)], "VESA", 4), 0);
  // The version is binary coded: 0200h is VBE 2.0.
  EXPECT_EQ(pc_->PeekWord(0x7040, 4), 0x0200);
  EXPECT_EQ(pc_->PeekByte(0x7040, 0x0A) & 1, 1) << "the DAC can switch to 8 bits";
  const auto far_string = [&](uint16_t offset) {
    std::string s;
    // Far pointers are stored with the offset first and the segment two bytes behind it.
    uint16_t seg = pc_->PeekWord(0x7040, offset + 2), off = pc_->PeekWord(0x7040, offset);
    while (char c = static_cast<char>(pc_->PeekByte(seg, off++))) s += c;
    return s;
  };
  EXPECT_EQ(far_string(0x06), "rastex VBE on x11, display 0: 1024x768 75 Hz");
  std::vector<uint16_t> modes;
  uint16_t seg = pc_->PeekWord(0x7040, 0x10), off = pc_->PeekWord(0x7040, 0x0E);
  // The mode list has no count and ends at FFFFh.
  for (uint16_t m; (m = pc_->PeekWord(seg, off)) != 0xFFFF; off += 2) modes.push_back(m);
  EXPECT_EQ(modes, (std::vector<uint16_t>{0x101, 0x102, 0x103, 0x104, 0x105, 0x110, 0x111, 0x112,
                                          0x113, 0x114, 0x115, 0x116, 0x117, 0x118}));
}

// One mode and its expected answer: AX is 004Fh for success and 014Fh for a call that is known but
// failed. The sizes are left at 0 for refused modes and are not compared.
struct ModeCase {
  uint16_t mode;
  uint16_t ax;
  int width, height, bits;
};

TEST_F(PcTest, VbeModeInfoAnswersOfferedAndVgaModesOnly) {
  ScriptedHostConfig config;
  config.display_modes = {{640, 480}, {800, 600}, {1024, 768}};
  Make("", config);
  const ModeCase cases[] = {
      {0x101, 0x004F, 640, 480, 8},  {0x103, 0x004F, 800, 600, 8},
      {0x105, 0x004F, 1024, 768, 8}, {0x104, 0x004F, 1024, 768, 4},
      {0x112, 0x004F, 640, 480, 24}, {0x107, 0x014F, 0, 0, 0},  // 1280x1024 not on this display
      {0x100, 0x014F, 0, 0, 0},      {0x012, 0x004F, 640, 480, 4},
      {0x010, 0x004F, 640, 350, 4},  {0x013, 0x004F, 320, 200, 8},
      {0x108, 0x014F, 0, 0, 0},      {0x003, 0x014F, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Registers r;
    r.ax = 0x4F01;
    r.cx = c.mode;
    r.es = 0x7050;
    pc_->Intr(0x10, r);
    EXPECT_EQ(r.ax, c.ax) << std::hex << c.mode;
    // The cases share one buffer, so after a refusal it may still hold the block of an earlier
    // mode and says nothing about this one.
    if (c.ax != 0x004F) continue;
    // Bits 0, 1, 3 and 4 of the attributes: the mode is available, the extended fields are filled
    // in, it has colour and it is a graphics mode.
    EXPECT_EQ(pc_->PeekWord(0x7050, 0x00) & 0x1B, 0x1B) << std::hex << c.mode;
    EXPECT_EQ(pc_->PeekWord(0x7050, 0x12), c.width) << std::hex << c.mode;
    EXPECT_EQ(pc_->PeekWord(0x7050, 0x14), c.height) << std::hex << c.mode;
    EXPECT_EQ(pc_->PeekByte(0x7050, 0x19), c.bits) << std::hex << c.mode;
  }
}

TEST_F(PcTest, WithoutVesaTheFunctionsDoNotAnswer) {
  ScriptedHostConfig config;
  config.vesa = false;
  Make("", config);
  // VBE announces itself by 4Fh in AL. Leaving AX untouched gives 00h, 01h and 08h there, which
  // callers take as no VBE.
  EXPECT_EQ(Call(0x10, 0x4F00).ax, 0x4F00);
  EXPECT_EQ(Call(0x10, 0x4F01, 0, 0x101).ax, 0x4F01);
  EXPECT_EQ(Call(0x10, 0x4F08, 0x0800).ax, 0x4F08);
}

// One call of function 4F08h. BL selects set (0) or get (1), and BH carries the width wanted on
// the way in.
struct DacFormatStep {
  uint16_t bx;
  uint16_t ax;
  int width;  // BH on return
  const char* what;
};

TEST_F(PcTest, VbeDacFormatTakesSixOrEightBitsAndRefusesTheRest) {
  Open();
  // The steps run in order on one Pc, so each refused call shows that the 8 bits set before it are
  // kept. In 0602h the width would be valid; only subfunction 2 is refused.
  const DacFormatStep steps[] = {
      {0x0001, 0x004F, 6, "get after a mode set"},
      {0x0800, 0x004F, 8, "set 8"},
      {0x0001, 0x004F, 8, "get"},
      {0x0700, 0x014F, 8, "7 refused, width kept"},
      {0x1000, 0x014F, 8, "16 refused"},
      {0x0000, 0x014F, 8, "0 refused"},
      {0x0602, 0x014F, 8, "unknown subfunction"},
      {0x0600, 0x004F, 6, "set 6"},
      {0x0800, 0x004F, 8, "set 8 again"},
  };
  for (const DacFormatStep& step : steps) {
    const Registers r = Call(0x10, 0x4F08, step.bx);
    EXPECT_EQ(r.ax, step.ax) << step.what;
    EXPECT_EQ(r.bx >> 8, step.width) << step.what;
  }
  // The last step left the width at 8, so reading 6 afterwards can only come from the mode set.
  Open(800, 600);
  EXPECT_EQ(Call(0x10, 0x4F08, 0x0001).bx >> 8, 6) << "a mode set resets the width";
  Call(0x10, 0x4F08, 0x0800);
  pc_->Video().SetTextMode();
  EXPECT_EQ(Call(0x10, 0x4F08, 0x0001).bx >> 8, 6) << "so does the text mode";
}

TEST_F(PcTest, DacRegistersHoldTheirWidthAndTheHostGetsIt) {
  Open();
  Call(0x10, 0x4F08, 0x0800);
  pc_->Video().SetDacRegister(1, 200, 128, 3);
  // The wait is what hands the changed palette, together with its width, to the host.
  pc_->Delay(1);
  EXPECT_EQ(host_->dac().bits, 8);
  EXPECT_EQ(host_->dac().Entry(1)[0], 200);
  EXPECT_EQ(host_->dac().To8Bit(200), 200);
  EXPECT_EQ(host_->dac().To8Bit(128), 128);
  Call(0x10, 0x4F08, 0x0600);
  // The same values go in again at six bits: 200 & 63 leaves 8. On the way to the screen six-bit
  // values are stretched to the full range, so 63 becomes 255 and 21 becomes 21 * 255 / 63 = 85.
  pc_->Video().SetDacRegister(1, 200, 128, 3);
  pc_->Delay(1);
  EXPECT_EQ(host_->dac().bits, 6);
  EXPECT_EQ(host_->dac().Entry(1)[0], 200 & 63);
  EXPECT_EQ(host_->dac().To8Bit(63), 255);
  EXPECT_EQ(host_->dac().To8Bit(21), 85);
}

TEST_F(PcTest, HaltRunsTheExitChainThenUnwinds) {
  std::vector<std::string> order;
  pc_->SetExitProc([&] { order.push_back("first installed"); });
  ExitProc saved = pc_->GetExitProc();
  // Follows the Pascal exit chain: a hook puts back the procedure it replaced, and Halt goes on
  // until none is installed. The saved procedure is captured by value, the rest by reference.
  pc_->SetExitProc([&, saved] {
    order.push_back("hook");
    pc_->SetExitProc(saved);
  });
  try {
    pc_->Halt(3);
    FAIL() << "Halt returned";
  } catch (const ProgramStop& halt) {
    // Any other kind of stop is passed on, so that it fails the test instead of being taken for a
    // halt.
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 3);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "first installed"}));
  // The first procedure reinstalls nothing and still ran just once, so Halt must take a procedure
  // out before it calls it.
  EXPECT_FALSE(pc_->GetExitProc());
}

TEST_F(PcTest, RunTimeErrorWritesOneLineAndHaltsWithItsNumber) {
  try {
    pc_->RunTimeError(100, "/x nicht ganz lesbar");
    FAIL();
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 100);
  }
  EXPECT_EQ(host_->error_transcript(), "rastex: Laufzeitfehler 100: /x nicht ganz lesbar\n");
}

TEST_F(PcTest, QuitRequestEndsTheRunInOrder) {
  Make("Quit");
  Open();
  bool closed = false;
  // The hook closes graphics itself, which shows that a quit goes through the same exit chain as
  // Halt, with exit code 0.
  pc_->SetExitProc([&] {
    closed = true;
    pc_->Video().SetTextMode();
  });
  try {
    PeekKey();
    FAIL();
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 0);
  }
  EXPECT_TRUE(closed);
  EXPECT_FALSE(host_->graphics_open());
}

TEST_F(PcTest, ConsoleTextIsConvertedToUtf8) {
  // Byte 94h is the ö of the DOS code page and must arrive as its two-byte UTF-8 form. The s
  // behind it is no hex digit, so the escape ends in time.
  pc_->ConsoleWrite("Aufl\x94sung");
  pc_->ConsoleWriteLine("!");
  pc_->ConsoleClear();  // not a terminal: nothing
  EXPECT_EQ(host_->console_transcript(), "Auflösung!\n");
}

TEST_F(PcTest, SoundGoesToTheHostAndHaltSilencesIt) {
  pc_->Sound(1000);
  pc_->Delay(50);
  pc_->NoSound();
  // NoSound is recorded as a tone too, so the gap between the two entries is the length of the
  // sound.
  ASSERT_EQ(host_->tones().size(), 2u);
  EXPECT_EQ(host_->tones()[0].hz, 1000);
  EXPECT_NEAR(host_->tones()[1].at_ms - host_->tones()[0].at_ms, 50, 0.5);
  // Left sounding on purpose: Halt has to add the closing entry of 0 Hz by itself.
  pc_->Sound(440);
  EXPECT_EQ(testing::StopOf([&] { pc_->Halt(0); }), ProgramStop::Why::kHalt);
  EXPECT_EQ(host_->tones().back().hz, 0);
}

TEST_F(PcTest, DateAndRandomComeFromTheHost) {
  ScriptedHostConfig config;
  std::string error;
  // The clock starts 10 ms before midnight, so the 20 ms delay carries day, month and year over
  // together.
  config.wall_clock_start = *ParseWallClock("1999-12-31T23:59:59.99", &error);
  Make("", config);
  pc_->Delay(20);
  const DateTime t = pc_->GetDateTime();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 6);  // a Saturday
  pc_->Randomize();
  std::vector<uint32_t> first;
  for (int i = 0; i < 100; ++i) {
    first.push_back(pc_->Random(360));
    EXPECT_LT(first.back(), 360u);
  }
  // A second Randomize starts the same sequence again, which lets a scripted run be repeated
  // exactly.
  pc_->Randomize();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(pc_->Random(360), first[i]);
}

TEST_F(PcTest, ProgramPathIsTheRunningExecutable) {
  EXPECT_NE(pc_->ProgramPath().find("test_pc"), std::string::npos) << pc_->ProgramPath();
  EXPECT_EQ(pc_->ProgramFile(), "/proc/self/exe");  // still this file when its name is taken
  // A path set by hand replaces both answers, including the link to the running process.
  pc_->SetProgramPath("/somewhere/other");
  EXPECT_EQ(pc_->ProgramPath(), "/somewhere/other");
  EXPECT_EQ(pc_->ProgramFile(), "/somewhere/other");
}

}  // namespace
}  // namespace rastex
