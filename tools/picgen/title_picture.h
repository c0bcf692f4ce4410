// The title picture: a colour-wheel composition on a flowing rainbow background.
#pragma once

#include "pcx_writer.h"

namespace picgen {

inline constexpr int kTitleWidth = 640;
inline constexpr int kTitleHeight = 480;

// Entries 1..63 are a grey ramp, 64..159 and 160..254 two closed loops of hues, 0 black and
// 255 white; every entry appears in the picture.
IndexedPicture MakeTitlePicture();

}  // namespace picgen
