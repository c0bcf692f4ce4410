/*
 * Feeds the scheduler explicit times in milliseconds and compares its answers, so nothing here
 * sleeps or reads a real clock. Hand-overs, input, ended delays and clock reads are remembered and
 * change later answers, which makes the order of calls within a test part of what is tested. The
 * poll and delay tables therefore build a fresh scheduler per case, while the step inside a delay
 * is worked out from a deadline and the present time alone.
 */
#include "platform/pc/frame_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace rastex::pc {
namespace {

TEST(FrameScheduler, HandsOverOnlyAFrameThatDiffersFromTheLastHandedOver) {
  struct Case {
    const char* what;
    FrameStamp frame;
    bool changed;
  };
  const FrameStamp shown{1, 10, 5, false};
  const Case cases[] = {
      {"the same frame", shown, false},
      {"a mode set", {2, 10, 5, false}, true},
      {"pixels drawn", {1, 11, 5, false}, true},
      {"the DAC written", {1, 10, 6, false}, true},
      {"the pointer shown", {1, 10, 5, true}, true},
  };
  FrameScheduler s(0);
  EXPECT_TRUE(s.Changed(shown)) << "nothing handed over yet";
  // Asking does not move the reference: each case below is compared with this stamp, not with the
  // case before it.
  s.HandedOver(shown, 0);
  for (const Case& c : cases) EXPECT_EQ(s.Changed(c.frame), c.changed) << c.what;
}

TEST(FrameScheduler, AClockReadHandsOverAtMostOncePerMillisecond) {
  FrameScheduler s(100);
  // The construction time counts as the last hand-over. From 100 the next is due at 101, and 101.9
  // is only 0.9 ms after that one. The long gap up to 250 yields one hand-over, not one per missed
  // millisecond.
  const std::vector<std::pair<double, bool>> reads = {{100.0, false}, {100.5, false}, {101.0, true},
                                                      {101.9, false}, {102.0, true},  {250, true}};
  for (const auto& [now, hands_over] : reads) EXPECT_EQ(s.ClockRead(now), hands_over) << now;
}

// Each case starts with a frame handed over at 0 and then does `before` ahead of two polls at
// `poll_ms`: the second one no longer sees the delay or the clock read.
TEST(FrameScheduler, AStatusPollWaitsByWhatHappenedBeforeIt) {
  struct Case {
    const char* what;
    std::function<void(FrameScheduler&)> before;
    double poll_ms;
    double wait_ms;
    double next_wait_ms;
  };
  const auto after_delay_and_date = [](FrameScheduler& s) {
    s.DelayEnded();
    s.DateRead();
  };
  const Case cases[] = {
      {"busy: a frame just handed over", [](FrameScheduler&) {}, 50, kBusyPollMs, kBusyPollMs},
      {"busy: input seen", [](FrameScheduler& s) { s.InputSeen(900); }, 950, kBusyPollMs,
       kBusyPollMs},
      {"quiet", [](FrameScheduler&) {}, 101, kIdlePollMs, kIdlePollMs},
      {"quiet, the clock read", [](FrameScheduler& s) { s.ClockRead(100.5); }, 101, kClockPollMs,
       kIdlePollMs},
      {"quiet, the date read", [](FrameScheduler& s) { s.DateRead(); }, 101, kClockPollMs,
       kIdlePollMs},
      {"straight after a delay", [](FrameScheduler& s) { s.DelayEnded(); }, 50, 0, kBusyPollMs},
      {"after a delay and a date read", after_delay_and_date, 500, 0, kIdlePollMs},
  };
  for (const Case& c : cases) {
    FrameScheduler s(0);
    // The hand-over itself is activity, so a poll at 50 is still busy and one at 101 is quiet.
    s.HandedOver({1, 1, 1, false}, 0);
    c.before(s);
    EXPECT_EQ(s.StatusPollWaitMs(c.poll_ms), c.wait_ms) << c.what;
    EXPECT_EQ(s.StatusPollWaitMs(c.poll_ms), c.next_wait_ms) << c.what << ", the next poll";
  }
}

// A delay of 50 ms at 0 sets the beat; the second delay's deadline follows these rules.
TEST(FrameScheduler, EqualDelaysKeepTheirBeatAndAnythingElseCountsFromNow) {
  struct Case {
    const char* what;
    bool key_taken;
    double second_at;
    uint32_t second_ms;
    double deadline;
  };
  // The first delay ends at 50, so the beat's next deadline is 100. A second delay starting at 52
  // or 90 still ends there; one starting at 100 has nothing left of it and ends at 100 + 50.
  // Another length gives 52 + 40 = 92.
  const Case cases[] = {
      {"on time", false, 52, 50, 100},
      {"late, by less than a delay", false, 90, 50, 100},
      {"a whole delay late", false, 100, 50, 150},
      {"another length", false, 52, 40, 92},
      {"after a key taken", true, 52, 50, 102},
      {"before the last one ended", false, 40, 50, 90},
  };
  for (const Case& c : cases) {
    FrameScheduler s(0);
    EXPECT_EQ(s.DelayDeadline(50, 0), 50) << c.what;
    if (c.key_taken) s.InputTaken();
    EXPECT_EQ(s.DelayDeadline(c.second_ms, c.second_at), c.deadline) << c.what;
  }
}

TEST(FrameScheduler, ADelayWaitsForInputThenSleepsItsLastStretch) {
  using Kind = DelayStep::Kind;
  struct Case {
    double now;
    DelayStep step;
  };
  // With a deadline of 100, input is awaited only up to kDelayFinishMs before it. From that point
  // on, the whole remainder is slept, as the 1.5 ms left at 98.5.
  const Case cases[] = {
      {90, {Kind::kWaitForInput, 100 - 90 - kDelayFinishMs}},
      {98.5, {Kind::kSleep, 1.5}},
      {100 - kDelayFinishMs, {Kind::kSleep, kDelayFinishMs}},
      {100, {Kind::kDone, 0}},
      {120, {Kind::kDone, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameScheduler::NextDelayStep(100, c.now), c.step) << c.now;
  }
}

}  // namespace
}  // namespace rastex::pc
