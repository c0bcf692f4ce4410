// Frames whose every pixel differs from its neighbours, and the check that the screen shows one
// pixel for pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/surface.h"

namespace rastex::testing {

// A frame whose every pixel tells where it is, and a DAC that gives each index its own colour.
Surface Pattern(int w, int h);
DacPalette PatternDac();

// "" when `screen` (RGB bytes of screen_w x screen_h, as XServer::CaptureRoot gives) shows
// `frame` 1:1 at (left, top) with black around it, else the first fault.
std::string CompareScreen(const std::vector<uint8_t>& screen, int screen_w, int screen_h,
                          const Surface& frame, const DacPalette& dac, int left, int top);

}  // namespace rastex::testing
