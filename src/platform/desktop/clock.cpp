/*
 * Splits a single reading of the real-time clock into local calendar fields and hundredths, so
 * that all of them belong to the same instant.
 */
#include "platform/desktop/clock.h"

#include <ctime>

namespace rastex {

CivilTime LocalWallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  CivilTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  // Truncated, not rounded: 999,999,999 ns gives 99, never 100.
  t.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return t;
}

}  // namespace rastex
