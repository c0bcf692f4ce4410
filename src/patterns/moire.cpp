// The moiré image: two halves of fine checkerboards of different cell widths, where the beam
// and the tube's mask or grille beat against each other.
#include "patterns/moire.h"

#include "frame/input.h"
#include "patterns/detail_fields.h"

namespace rastex {
namespace {

constexpr int kLeftEntry = 0;   // one-pixel checkerboard
constexpr int kRightEntry = 1;  // cells two pixels wide, one high

}  // namespace

void DrawMoireImage(Program& p) {
  GraphicsDevice& gd = p.gd;
  const Layout& l = p.layout;
  const int middle = static_cast<uint16_t>(l.screen_max_x) >> 1;
  // Both bars cover the middle column; the right pattern, drawn second, is the one that stays.
  gd.SetFillPattern(kPatternTable[kLeftEntry], 15);
  gd.Bar(0, 0, middle, l.screen_max_y);
  gd.SetFillPattern(kPatternTable[kRightEntry], 15);
  gd.Bar(middle, 0, l.screen_max_x, l.screen_max_y);
}

void ShowMoireImage(Program& p) {
  DrawMoireImage(p);
  WaitEvent(p);
  p.gd.ClearDevice();
}

}  // namespace rastex
