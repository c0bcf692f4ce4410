// When the emulated PC hands a changed frame to the host, and how long it lets the host wait.
//
// The program draws into video memory and never says "show this". The PC shows the frame at the
// moments the program looks at the world outside, by these rules:
//
//  1. Handing over. A frame is handed to the host when it differs from the one handed over last
//     (a mode set, its pixels, the DAC or the mouse pointer), and only at these moments: a key
//     status poll, a key read, a mouse position read, the start of a delay, and a clock read;
//     a loop that spins on the timer tick hands over (and takes input) at most once every
//     kClockPumpMs. Input is taken at the same moments, right after.
//  2. Motion screens hand each frame over themselves, for the display's next refresh
//     (Pc::PresentAtRefresh); that frame counts as handed over, so rule 1 does not show it
//     again. Further rules for motion screens (pacing by the refresh) go here, beside rule 1.
//  3. Waiting in a poll. A key status poll that finds no key lets the host wait for input:
//     not at all straight after a delay (the delay has just given the time away, and a frame
//     loop's next frame would come late by the wait); kBusyPollMs while something happened
//     within kQuietAfterMs (a frame handed over, a key, the mouse); after that kClockPollMs when
//     the loop read the clock or the date since the last poll (it waits for a time, so it looks
//     twice a second), else kIdlePollMs (a menu waiting for a choice: nothing on the screen
//     changes, so nothing is late; SDL keeps the screen saver away with a turn every 30 s).
//     A blocking key read waits kIdlePollMs per pass. Input, a close request and a signal end
//     any wait at once.
//  4. Delays. A run of equal delays is a frame loop (the pump image, the star field): each
//     counts from the end of the one before, so drawing and presenting between them do not
//     stretch the beat. One that comes a whole delay late or more, one of another length, or
//     one after the program took a key or a click (its answer, not its next frame) counts from
//     now: nothing is made up in a burst. A delay waits for input until kDelayFinishMs before
//     its end and sleeps the rest, so the end is met to a fraction of a millisecond.
//
// The scheduler only decides; the PC asks it at each of those moments, with the host's clock,
// and does what it answers.
#pragma once

#include <cstdint>

namespace rastex::pc {

inline constexpr double kClockPumpMs = 1.0;
inline constexpr double kBusyPollMs = 1.0;
inline constexpr double kQuietAfterMs = 100.0;
inline constexpr double kClockPollMs = 500.0;
inline constexpr double kIdlePollMs = 5000.0;
inline constexpr double kDelayFinishMs = 2.0;

// What the host would show: compared with the last frame handed over.
struct FrameStamp {
  uint64_t mode_set = 0;
  uint64_t pixels = 0;  // the frame's generation
  uint64_t dac = 0;     // the DAC's generation
  bool cursor = false;
  bool operator==(const FrameStamp&) const = default;
};

// One step of a delay's wait.
struct DelayStep {
  enum class Kind : uint8_t { kDone, kWaitForInput, kSleep };
  Kind kind = Kind::kDone;
  double ms = 0;
  bool operator==(const DelayStep&) const = default;
};

class FrameScheduler {
 public:
  explicit FrameScheduler(double start_ms) : last_clock_pump_ms_(start_ms) {}

  // Rules 1 and 2.
  bool Changed(const FrameStamp& frame) const { return frame != handed_over_; }
  void HandedOver(const FrameStamp& frame, double now_ms);
  // A read of the timer tick: true when it is a moment to hand over and take input.
  bool ClockRead(double now_ms);
  // A read of the date and time: counts for rule 3, hands nothing over.
  void DateRead() { clock_read_ = true; }

  // Input: any key or mouse change is activity; a key or click the program takes breaks a beat.
  void InputSeen(double now_ms) { last_activity_ms_ = now_ms; }
  void InputTaken() { beat_ms_ = 0; }

  // Rule 3: how long the status poll at `now_ms` may wait when it finds no key.
  double StatusPollWaitMs(double now_ms);
  static constexpr double BlockingReadWaitMs() { return kIdlePollMs; }

  // Rule 4: the end of a delay of `ms` starting at `now_ms`, then its steps until done.
  double DelayDeadline(uint32_t ms, double now_ms);
  static DelayStep NextDelayStep(double deadline_ms, double now_ms);
  void DelayEnded() { delay_just_ended_ = true; }

 private:
  FrameStamp handed_over_;
  double last_activity_ms_ = 0;
  double last_clock_pump_ms_;
  uint32_t beat_ms_ = 0;  // the length and end of the last delay; 0: no beat to keep
  double beat_deadline_ms_ = 0;
  bool delay_just_ended_ = false;
  bool clock_read_ = false;  // the clock or the date was read since the last status poll
};

}  // namespace rastex::pc
