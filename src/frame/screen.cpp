/*
 * Draws what the screens share: an engraved grey box with a title strip, and viewport helpers.
 * TitledBox takes its corners in pixels, while the strip and the title's position scale with the
 * layout through ScaleToPixels. The title's character size comes from a table searched by the
 * layout's reference size.
 */
#include "frame/screen.h"

#include <array>

#include "frame/layout.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

constexpr std::array<CharSize, 4> kTitleSizes = {{
    {ClassicSize::k640x480, 1, 3, 1, 3},
    {ClassicSize::k800x600, 5, 13, 5, 13},
    {ClassicSize::k1024x768, 6, 12, 6, 12},
    {ClassicSize::k1280x1024, 12, 21, 12, 21},
}};

constexpr int kSolid = 0;
constexpr int kSolidFill = 1;

int16_t S(const Program& p, double v) { return ScaleToPixels(p, v); }

}  // namespace

void ApplyCharSize(Program& p, std::span<const CharSize> sizes) {
  for (const CharSize& s : sizes) {
    if (s.size == p.layout.reference) {
      SetScaledCharSize(p, s.mult_x, s.div_x, s.mult_y, s.div_y);
      return;
    }
  }
}

void TitledBox(Program& p, int x1, int y1, int x2, int y2, std::string_view title_cp437) {
  p.gd.SetFillStyle(kSolidFill, kLightGrey);
  p.gd.Bar(x1, y1, x2, y2);
  p.gd.SetLineStyle(kSolid, 0, 1);
  // An engraved frame: white, a grey gap, then dark grey top-left and black bottom-right.
  p.gd.SetColor(kWhite);
  p.gd.Rectangle(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
  p.gd.SetColor(kLightGrey);
  p.gd.Rectangle(x1 + 3, y1 + 3, x2 - 3, y2 - 3);
  p.gd.SetColor(kDarkGrey);
  p.gd.Rectangle(x1 + 4, y1 + 4, x2 - 4, y2 - 4);
  p.gd.SetColor(kBlack);
  // Shares its right and bottom edges with the dark grey frame, so it must come after it: black
  // covers those two, and dark grey stays at the top and left.
  p.gd.Rectangle(x1 + 5, y1 + 5, x2 - 4, y2 - 4);
  // Size and font have to be set before TextHeight, whose result gives the strip its height.
  SetTitleCharSize(p);
  p.gd.SetTextJustify(1, 1);
  p.gd.SetTextStyle(p.frame.complex_font_id, 0, 0);
  // Measured on one fixed word, so every title gets a strip of the same height.
  const int th = p.gd.TextHeight(Cp437("Auflösung"));
  const int mid = x1 + (x2 - x1) / 2;
  p.gd.SetFillStyle(kSolidFill, kLightBlue);
  // The strip is 2.0 layout units wide whatever the title's length.
  p.gd.Bar(mid - S(p, 1.0), y1 + S(p, 0.31), mid + S(p, 1.0), y1 + S(p, 0.36) + th);
  p.gd.SetColor(kWhite);
  p.gd.OutTextXY(mid, y1 + S(p, 0.4), title_cp437);
}

void SetTitleCharSize(Program& p) { ApplyCharSize(p, kTitleSizes); }

void FullViewport(Program& p) {
  p.gd.SetViewPort(0, 0, p.layout.screen_max_x, p.layout.screen_max_y, true);
}

void FrameViewport(Program& p) {
  p.gd.SetColor(kWhite);
  p.gd.SetLineStyle(kSolid, 0, 1);
  const ViewPortType v = p.gd.GetViewSettings();
  // Coordinates count from the viewport's own corner: one spanning x 100 to 300 has its right edge
  // at 200.
  p.gd.Rectangle(0, 0, v.x2 - v.x1, v.y2 - v.y1);
  p.gd.SetColor(kBlack);
  p.gd.Rectangle(1, 1, v.x2 - v.x1 - 1, v.y2 - v.y1 - 1);
  p.gd.SetColor(kWhite);
}

}  // namespace rastex
