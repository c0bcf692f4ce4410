// The title screen: the title picture centred, built behind a black palette so that it appears
// complete at once, with the program's name over it in white.
#include "pictures/title_screen.h"

#include "frame/input.h"
#include "frame/layout.h"
#include "frame/texts.h"
#include "pictures/palette.h"
#include "pictures/picture_reader.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

constexpr int kPictureMaxX = 639;
constexpr int kPictureMaxY = 479;
constexpr int kTextColour = 255;
constexpr int kTextSize = 3;
constexpr double kTextX = 8.0;
constexpr double kTextY = 6.5;

// Centring as the video BIOS era did it: an unsigned 16-bit difference halved.
int CentreOffset(int16_t screen_max, int picture_max) {
  return static_cast<uint16_t>(screen_max - picture_max) >> 1;
}

}  // namespace

void ShowTitleScreen(Program& p) {
  GraphicsDevice& gd = p.gd;
  DacPalette saved;
  DacPalette picture;
  ReadPalette(p, saved);
  WritePalette(p, DacPalette{});
  ReadAppendedPicture(p, kTitlePictureOffset, CentreOffset(p.layout.screen_max_x, kPictureMaxX),
                      CentreOffset(p.layout.screen_max_y, kPictureMaxY), true, picture);
  WritePalette(p, picture);

  gd.SetRGBPalette(kTextColour, 63, 63, 63);
  gd.SetColor(kTextColour);
  SetScaledTextStyle(p, p.frame.bold_font_id, kTextSize);
  gd.SetTextJustify(1, 2);
  const Units u(p);
  gd.OutTextXY(u.C(kTextX), u.M(kTextY), Cp437(Tr(p, "Testbilder")));

  WaitEvent(p);
  gd.ClearDevice();
  WritePalette(p, saved);
}

}  // namespace rastex
