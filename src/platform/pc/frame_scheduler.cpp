/*
 * Works out waits and deadlines purely from the times passed in, without reading a clock. A clock
 * read or an ended delay is remembered until the next status poll, which uses it and clears it.
 */
#include "platform/pc/frame_scheduler.h"

namespace rastex::pc {

void FrameScheduler::HandedOver(const FrameStamp& frame, double now_ms) {
  handed_over_ = frame;
  last_activity_ms_ = now_ms;
}

bool FrameScheduler::ClockRead(double now_ms) {
  clock_read_ = true;
  if (now_ms - last_clock_pump_ms_ < kClockPumpMs) return false;
  last_clock_pump_ms_ = now_ms;
  return true;
}

double FrameScheduler::StatusPollWaitMs(double now_ms) {
  const bool quiet = now_ms - last_activity_ms_ > kQuietAfterMs;
  const double quiet_wait = clock_read_ ? kClockPollMs : kIdlePollMs;
  const double wait = delay_just_ended_ ? 0 : quiet ? quiet_wait : kBusyPollMs;
  delay_just_ended_ = false;
  clock_read_ = false;
  return wait;
}

double FrameScheduler::DelayDeadline(uint32_t ms, double now_ms) {
  // With a 20 ms beat due at 100, a call at 105 gives 120; one at 125 is too late and gives 145.
  const bool keeps_beat =
      ms == beat_ms_ && now_ms >= beat_deadline_ms_ && now_ms - beat_deadline_ms_ < ms;
  beat_deadline_ms_ = (keeps_beat ? beat_deadline_ms_ : now_ms) + ms;
  beat_ms_ = ms;
  return beat_deadline_ms_;
}

DelayStep FrameScheduler::NextDelayStep(double deadline_ms, double now_ms) {
  const double remaining = deadline_ms - now_ms;
  if (remaining <= 0) return {};
  // With 10 ms left this waits 8 for input, then sleeps the rest.
  if (remaining > kDelayFinishMs) {
    return {DelayStep::Kind::kWaitForInput, remaining - kDelayFinishMs};
  }
  return {DelayStep::Kind::kSleep, remaining};
}

}  // namespace rastex::pc
