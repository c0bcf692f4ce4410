// Timings the EDID names by number or by bit rather than spelling out.
#pragma once

#include <cstdint>
#include <span>

namespace rastex::edid {

struct VideoFormat {
  int code;
  int width, height;
  bool interlaced;
  double refresh_hz;
};

struct EstablishedTiming {
  int width, height;
  bool interlaced;
  double refresh_hz;
};

// The CTA-861 format with video identification code `code`, or null for an unassigned code.
const VideoFormat* FindVideoFormat(int code);
// The monitor timing standard's timing with ID `id` (1..0x58), or null.
const VideoFormat* FindDmtTiming(int id);
// The exact rate of the monitor timing standard's `width` x `height` timing at `hz` whole hertz;
// of two (reduced and standard blanking) the standard one. `hz` where it has none.
double DmtRefresh(int width, int height, int hz);
// The HDMI vendor block's own formats 1..4 as the CTA-861 formats they are, or null.
const VideoFormat* FindHdmiFormat(int code);
// In bit order: byte 35 bit 7 first, byte 37 bit 7 last.
std::span<const EstablishedTiming> EstablishedTimings();
// The standard timing IDs of established timings III, bit 7 of the descriptor's byte 6 first.
std::span<const uint8_t> EstablishedTimingsThree();

// The coordinated video timing formula's blanking variants.
enum class CvtBlanking : uint8_t { kStandard, kReduced, kReducedV2 };
// The frame rate a CVT timing of `width` x `height` asked for at `hz` really runs at: the
// formula rounds its pixel clock down to the clock step, which takes 60 Hz to 59.96 Hz and so on.
// 0 where the formula has no answer (no lines, no rate).
double CvtRefresh(int width, int height, int hz, CvtBlanking blanking);

}  // namespace rastex::edid
