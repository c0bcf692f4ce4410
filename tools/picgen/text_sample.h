// The text sample: lines of German text in several sizes, black on white, drawn with the
// program's own fonts, repeating without a seam at 378 x 108 pixels.
#pragma once

#include <string>

#include "pcx_writer.h"

namespace picgen {

inline constexpr int kSampleWidth = 379;
inline constexpr int kSampleHeight = 110;
inline constexpr int kSampleBytesPerLine = 380;
inline constexpr int kTilePeriodX = 378;
inline constexpr int kTilePeriodY = 108;
// The title picture sits right behind the text sample, so the sample's file has this size.
inline constexpr size_t kSampleFileSize = 14457;

// Values 0 (text) and 255 (paper) only; column 0 black, rows 108 and 109 repeat rows 0 and 1.
// Fails with `error` set when the text does not fit the tile.
bool MakeTextSample(IndexedPicture& picture, std::string& error);

}  // namespace picgen
