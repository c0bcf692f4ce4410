// Motion patterns: frames locked to the display's refresh, each frame's picture a function of
// its number alone, and every frame accounted for: the refreshes it was shown at tell how many
// passed without a new frame.
//
// Speeds are whole pixels per frame, chosen from the refresh rate: a speed of v pixels a second
// is round(v / rate) pixels a frame (at least 1), so motion never jitters between two widths.
// The arrow keys step through kMotionSpeeds; any other key or a click ends the pattern, "x"
// the program.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "patterns/eight_bit_screen.h"

namespace rastex {

// Pixels a second the arrow keys step through; the lanes show one step below, at and above.
inline constexpr std::array<int, 8> kMotionSpeeds = {60, 120, 240, 480, 960, 1920, 3840, 7680};
inline constexpr int kDefaultMotionSpeed = 3;  // 480 px/s

// Whole pixels a frame for `pixels_per_second` at `hz`.
int PixelsPerFrame(int pixels_per_second, double hz);

// What a frame of a motion pattern is drawn from.
struct MotionFrame {
  uint64_t number = 0;              // frames shown before this one
  int speed = kDefaultMotionSpeed;  // index into kMotionSpeeds
  double hz = 60;                   // the rate speeds are chosen from
  int width = 0, height = 0;
  int PixelsPerFrame(int speed_offset = 0) const;
};

// The frames shown and what their refreshes tell.
struct MotionCount {
  uint64_t frames = 0;
  uint64_t missed = 0;  // refreshes between two frames that showed no new one
  uint64_t first_refresh = 0, last_refresh = 0;
  double first_ms = 0, last_ms = 0;
  void Add(const FrameShown& shown);
  // The rate the refreshes came at (0 until two were seen).
  double MeasuredHz() const;
};

struct MotionPattern {
  const char* name;   // for rastex-shot --motion: one word, lower case
  const char* label;  // the panel's German label (marked for the catalogue)
  void (*draw)(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed);
};
std::span<const MotionPattern> MotionPatterns();

// The band at the top with the pattern's speed and the count; its height for a screen.
int MotionStatusHeight(int height);
struct MotionStatus {
  std::string speed_and_rate;
  std::string count;  // with the EDID's word on the rate after it, where there is one
};
MotionStatus MotionStatusText(const Program& p, const MotionFrame& f, const MotionCount& c,
                              const RefreshRate& rate, std::string_view edid_check = {});
// Draws the band of frame `f` with `status`, or with the text for count `c`; returns the band.
FrameRect DrawMotionStatus(Program& p, const MotionFrame& f, const MotionStatus& status);
FrameRect DrawMotionStatus(Program& p, const MotionFrame& f, const MotionCount& c,
                           const RefreshRate& rate, std::string_view edid_check = {});

// What the monitor's own EDID says to the rate `hz` (0 when unknown) its desktop of `width` x
// `height` refreshes at: that it lists the size at that rate, at other rates only, or not at all.
// A rate the desktop and the monitor disagree on is a mode the monitor was not made for, or a
// report that is wrong; motion at it is not what the monitor shows at its own rates. Empty
// without an EDID or a desktop size.
std::string EdidRateCheck(const Program& p, double hz, int width, int height,
                          std::span<const uint8_t> edid);

// Draws frame `f` of `pattern` (the status band not included); `changed` gets the rectangles
// that differ from frame f.number - 1 (all of the pattern's area for frame 0).
void DrawMotionFrame(Program& p, const MotionPattern& pattern, const MotionFrame& f,
                     std::vector<FrameRect>& changed);

// Runs `pattern` until a key other than an arrow or a click.
void ShowMotion(Program& p, const MotionPattern& pattern);
// Each pattern of MotionPatterns(), in its order, for the panel's table.
void ShowMotionObject(Program& p);
void ShowMotionGhosting(Program& p);
void ShowMotionPursuit(Program& p);
void ShowMotionSequence(Program& p);
void ShowMotionCounter(Program& p);
void ShowMotionGratings(Program& p);

}  // namespace rastex
