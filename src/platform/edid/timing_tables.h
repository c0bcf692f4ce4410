// Timings the EDID names by number or by bit rather than spelling out.
#pragma once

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
// In bit order: byte 35 bit 7 first, byte 37 bit 7 last.
std::span<const EstablishedTiming> EstablishedTimings();

}  // namespace rastex::edid
