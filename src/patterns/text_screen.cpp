// The text screen: the text sample behind the load image, read once and repeated over the screen
// like wallpaper. The picture is drawn with a black palette and its tile taken while the picture's
// own palette is in, so the user never sees it being built.
#include "patterns/text_screen.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/texts.h"
#include "pictures/palette.h"
#include "pictures/picture_reader.h"

namespace rastex {
namespace {

// The sample repeats without a seam at this period; its picture column 0 is a border.
constexpr int kTileWidth = 378;
constexpr int kTileHeight = 108;
constexpr int kTileRows = 10;  // enough to reach the bottom of a 1024-line screen; more on taller
constexpr int kLeft = 2;
constexpr int kTop = 1;
constexpr uint32_t kTextScreenPauseMs = 350;

std::vector<uint8_t> ObtainImage(Program& p, uint32_t size) {
  try {
    return std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    p.pc.RunTimeError(203, FillIn(Tr(p, "kein Speicher für ein Textschirmbild von {} Bytes"),
                                  {std::to_string(size)}));
  }
}

// The full tiles of one row of the wallpaper, left to right; the last starts at last_x.
void PutTiles(Program& p, int y, int last_x, const std::vector<uint8_t>& tile) {
  for (int x = kLeft; x <= last_x; x += kTileWidth) p.gd.PutImage(x, y, tile, 0);
}

}  // namespace

void DrawTextScreen(Program& p, bool positive) {
  GraphicsDevice& gd = p.gd;
  DacPalette saved;
  DacPalette picture;
  ReadPalette(p, saved);
  WritePalette(p, DacPalette{});
  ReadAppendedPicture(p, kTextSampleOffset, kLeft, kTop, positive, picture);
  WritePalette(p, picture);
  gd.SetRGBPalette(255, 63, 63, 63);

  // The tile starts at picture column 1, right of the border column.
  std::vector<uint8_t> tile = ObtainImage(p, gd.ImageSize(2, 1, 379, 108));
  gd.GetImage(3, 1, 380, 108, tile);
  WritePalette(p, saved);

  const int max_x = p.layout.screen_max_x;
  int x = kLeft;
  while (x + kTileWidth < max_x) x += kTileWidth;
  // The tiles never overlap, so the wallpaper goes down a row at a time and the frame is
  // written front to back. What is left at the right edge gets the left part of the first tile
  // as it stands on the screen, as far as it goes; only the top row lies under that part.
  PutTiles(p, kTop, x - kTileWidth, tile);
  std::vector<uint8_t> strip = ObtainImage(p, gd.ImageSize(2, 1, max_x - x, 108));
  gd.GetImage(3, 1, max_x - x + 1, 108, strip);
  gd.PutImage(x, kTop, strip, 0);
  const int rows = std::max(kTileRows, (p.layout.screen_max_y - kTop) / kTileHeight + 1);
  for (int k = 1; k < rows; ++k) {
    PutTiles(p, kTop + kTileHeight * k, x - kTileWidth, tile);
    gd.PutImage(x, kTop + kTileHeight * k, strip, 0);
  }
}

void ShowTextScreen(Program& p) {
  DrawTextScreen(p, p.frame.positive_mode);
  Pause(p, kTextScreenPauseMs);
  WaitAnyInput(p);
  p.gd.ClearDevice();
}

}  // namespace rastex
