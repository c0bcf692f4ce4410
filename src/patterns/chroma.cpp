// Chroma 4:4:4: fine coloured text on coloured grounds and columns that alternate between the
// two colours. A television that subsamples colour (4:2:2, 4:2:0) keeps the brightness sharp
// but blurs the colour: the text smears and the columns melt into one mixed colour.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr const char* kChromaTitleText = N_("Chroma: Schrift scharf? Verwaschen: 4:2:2 oder 4:2:0");
constexpr const char* kChromaSample = "Chroma 4:4:4 Abc 123 ";
constexpr int kBands = static_cast<int>(kChromaPairs.size());
constexpr int kGlyph = 8;

void TextRow(Program& p, int y, int scale, int colour) {
  const int w = ScreenWidth(p);
  const std::string sample = kChromaSample;
  // As many whole letters as the width holds: the row ends at the screen's edge.
  const size_t letters = static_cast<size_t>(w / (kGlyph * scale));
  std::string row;
  while (row.size() < letters) row += sample;
  row.resize(letters);
  p.gd.SetTextStyle(kDefaultFont, 0, scale);
  p.gd.SetTextJustify(0, 2);
  p.gd.SetColor(colour);
  p.gd.OutTextXY(0, y, row);
}

int TitleHeight(int height) { return 3 * LegendHeight(height); }

}  // namespace

Box ChromaBand(int width, int height, int band) {
  const int top = TitleHeight(height);
  const int band_h = (height - top) / kBands;
  const int y1 = top + band * band_h;
  return {0, y1, width - 1, band == kBands - 1 ? height - 1 : y1 + band_h - 1};
}

Box ChromaColumns(int width, int height, int band) {
  const Box b = ChromaBand(width, height, band);
  const int h = b.height();
  return {width / 8, b.y1 + h * 2 / 3, width * 7 / 8 - 1, b.y1 + h * 11 / 12 - 1};
}

int ChromaTextColour(int band) { return 1 + 2 * band; }
int ChromaGroundColour(int band) { return 2 + 2 * band; }

Levels ChromaLevels() {
  Levels levels{};
  for (int k = 0; k < kBands; ++k) {
    levels[ChromaTextColour(k)] = kChromaPairs[k].text;
    levels[ChromaGroundColour(k)] = kChromaPairs[k].ground;
  }
  levels[kChromaTitle] = {255, 255, 255};
  return levels;
}

void DrawChroma(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  Legend(p, w / 2, LegendHeight(h), Tr(p, kChromaTitleText), kChromaTitle);
  for (int k = 0; k < kBands; ++k) {
    const Box b = ChromaBand(w, h, k);
    FillBox(p, b.x1, b.y1, b.x2, b.y2, ChromaGroundColour(k));
    TextRow(p, b.y1 + b.height() / 8, 1, ChromaTextColour(k));
    TextRow(p, b.y1 + b.height() / 3, 2, ChromaTextColour(k));
    const Box c = ChromaColumns(w, h, k);
    p.gd.SetColor(ChromaTextColour(k));
    p.gd.SetLineStyle(0, 0, 1);
    for (int x = c.x1; x <= c.x2; x += 2) p.gd.Line(x, c.y1, x, c.y2);
  }
}

void ShowChroma(Program& p) { ShowStill(p, ChromaLevels(), DrawChroma); }

}  // namespace rastex
