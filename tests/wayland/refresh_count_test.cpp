#include "platform/wayland/refresh_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace rastex::wayland {
namespace {

constexpr int64_t kPeriod = 16'666'667;  // 60 Hz

struct Shown {
  uint64_t sequence;
  int64_t ns;
};

struct Case {
  const char* what;
  int64_t period_ns;
  std::vector<Shown> frames;
  std::vector<uint64_t> refreshes;
};

TEST(RefreshCountTest, CountsByTheOutputsCounterElseByPeriodsBetweenPresentations) {
  const Case cases[] = {
      {"the output's counter, gaps and all",
       kPeriod,
       {{100, 0}, {101, 1}, {104, 2}},
       {100, 101, 104}},
      // A compositor whose repaints come late by a few milliseconds still shows one frame a
      // refresh; one that skipped two refreshes says so.
      {"periods between presentations",
       kPeriod,
       {{0, 1'000'000'000}, {0, 1'019'400'000}, {0, 1'036'000'000}, {0, 1'086'000'000}},
       {0, 1, 2, 5}},
      {"two frames at one refresh", kPeriod, {{0, 5'000'000}, {0, 5'100'000}}, {0, 0}},
      {"no period known: one refresh a frame", 0, {{0, 0}, {0, 90'000'000}}, {0, 1}},
      {"a counter that starts late takes over",
       kPeriod,
       {{0, 0}, {0, kPeriod}, {57, 2 * kPeriod}},
       {0, 1, 57}},
  };
  for (const Case& c : cases) {
    RefreshCount count;
    std::vector<uint64_t> got;
    for (const Shown& f : c.frames) got.push_back(count.Presented(f.sequence, f.ns, c.period_ns));
    EXPECT_EQ(got, c.refreshes) << c.what;
  }
}

TEST(RefreshCountTest, AFrameNeverAnsweredCountsAtTheNextRefresh) {
  RefreshCount count;
  EXPECT_EQ(count.Unanswered(), 0u);
  EXPECT_EQ(count.Presented(0, 0, kPeriod), 0u);
  EXPECT_EQ(count.Unanswered(), 1u);
  // The next presentation is measured from the last one the compositor told of.
  EXPECT_EQ(count.Presented(0, 3 * kPeriod, kPeriod), 3u);
  // Never behind what was counted without an answer.
  EXPECT_EQ(count.Unanswered(), 4u);
  EXPECT_EQ(count.Unanswered(), 5u);
  EXPECT_EQ(count.Presented(0, 4 * kPeriod, kPeriod), 6u);
}

}  // namespace
}  // namespace rastex::wayland
