/*
 * Brackets each pattern with a DAC load and its undoing, so a colour index can stand for a light
 * level while the pattern shows. BeginLevels hands the old registers to its caller, who must pass
 * them to EndLevels; ShowStill runs that whole cycle for one picture. The drawing helpers take
 * colours as register indices, so what they show depends on the levels loaded.
 */
#include "patterns/eight_bit_screen.h"

#include "frame/input.h"
#include "pictures/palette.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

constexpr int kSolidFill = 1;
constexpr int kRegisters = 256;

// Rounds to the nearest step: 255 gives 63, 128 gives 32, 2 gives 0.
uint8_t ToSixBits(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }

}  // namespace

Levels GreyLevels() { return TintLevels({255, 255, 255}); }

Levels TintLevels(Rgb8 tint) {
  Levels levels{};
  for (int v = 0; v < kRegisters; ++v) {
    const auto level = static_cast<uint8_t>(v);
    // Any nonzero tint switches a primary fully on, without scaling: {255, 0, 0} puts (200, 0, 0)
    // in register 200.
    levels[v] = {tint.r ? level : uint8_t{0}, tint.g ? level : uint8_t{0},
                 tint.b ? level : uint8_t{0}};
  }
  return levels;
}

DacPalette BeginLevels(Program& p, const Levels& levels) {
  DacPalette saved;
  // Read before the width changes; EndLevels likewise sets 6 bits before it writes these values
  // back.
  ReadPaletteRange(p, 0, kRegisters, saved);
  SetDacWidth(p, 8);
  LoadLevels(p, levels);
  return saved;
}

void LoadLevels(Program& p, const Levels& levels) {
  // Asks for the width in force, since the switch to 8 bits may not have taken.
  const bool eight_bits = DacWidth(p) == 8;
  DacPalette load;
  for (int i = 0; i < kRegisters; ++i) {
    const Rgb8 c = levels[i];
    uint8_t* e = load.Entry(i);
    e[0] = eight_bits ? c.r : ToSixBits(c.r);
    e[1] = eight_bits ? c.g : ToSixBits(c.g);
    e[2] = eight_bits ? c.b : ToSixBits(c.b);
  }
  WritePaletteRange(p, 0, kRegisters, load);
}

void EndLevels(Program& p, const DacPalette& saved) {
  SetDacWidth(p, 6);
  WritePaletteRange(p, 0, kRegisters, saved);
}

void ShowStill(Program& p, const Levels& levels, void (*draw)(Program&)) {
  const DacPalette saved = BeginLevels(p, levels);
  draw(p);
  WaitEvent(p);
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

int ScreenWidth(const Program& p) { return p.gd.GetMaxX() + 1; }
int ScreenHeight(const Program& p) { return p.gd.GetMaxY() + 1; }

int LegendScale(int screen_height) { return screen_height >= 900 ? 2 : 1; }
int LegendHeight(int screen_height) { return 8 * LegendScale(screen_height); }

void Legend(Program& p, int x, int y, std::string_view text, int colour, int horiz) {
  // Doubled only where the doubled line fits across the screen (a portrait screen is tall but
  // narrow).
  const std::string cp437 = Cp437(text);
  // Cp437 text has one byte per glyph, so size() counts columns: 60 letters need 960 pixels
  // doubled and drop to scale 1 on a 768 x 1024 screen. LegendHeight doesn't follow this drop.
  int scale = LegendScale(ScreenHeight(p));
  while (scale > 1 && 8 * scale * static_cast<int>(cp437.size()) > ScreenWidth(p)) --scale;
  p.gd.SetTextStyle(kDefaultFont, 0, scale);
  p.gd.SetTextJustify(horiz, 2);  // top
  p.gd.SetColor(colour);
  p.gd.OutTextXY(x, y, cp437);
}

void FillBox(Program& p, int x1, int y1, int x2, int y2, int colour) {
  p.gd.SetFillStyle(kSolidFill, colour);
  p.gd.Bar(x1, y1, x2, y2);
}

}  // namespace rastex
