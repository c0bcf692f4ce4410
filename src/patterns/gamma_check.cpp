// Gamma by line averaging: a field of alternating 0 and 255 lines gives half the light of white
// at any gamma; the solid field beside it that looks as bright names the panel's gamma. The
// lines run horizontally, so a panel's column inversion cannot smear them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frame/texts.h"
#include "patterns/flat_panel.h"

namespace rastex {
namespace {

constexpr int kLineWhite = 255;
constexpr int kTextGrey = 192;

// One decimal place is printed with a point, which the loop swaps for the first character of the
// translated separator, so that translation must not be empty.
std::string GammaName(const Program& p, double gamma) {
  char text[16];
  std::snprintf(text, sizeof text, "Gamma %.1f", gamma);
  const char separator = Tr(p, ",", "Dezimaltrenner").front();
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '.') *c = separator;
  }
  return text;
}

// Lights every second row from the top of the box over a black ground. An even height gives
// exactly half the rows white: 540 rows hold 270 lines.
void DrawLineField(Program& p, const Box& b) {
  FillBox(p, b.x1, b.y1, b.x2, b.y2, 0);
  p.gd.SetColor(kLineWhite);
  p.gd.SetLineStyle(0, 0, 1);
  for (int y = b.y1; y <= b.y2; y += 2) p.gd.Line(b.x1, y, b.x2, y);
}

}  // namespace

// Gamma 2.2 gives 255 * 0.5^(1/2.2) = 186.1, so 186. Gamma must be above zero.
int GammaMatch(double gamma) {
  return static_cast<int>(std::lround(255.0 * std::pow(0.5, 1.0 / gamma)));
}

// The caller's arrays must hold n boxes each. For 1920x1080 and n = 5, a cell is 384 wide and a
// field 288x540, starting at x = 48, y = 216. The solid square has side 144 and is centred in its
// field, at x = 120, y = 414.
void LineFieldRow(int width, int height, int n, Box* lines, Box* solid) {
  const int cell = width / n;
  const int field_w = cell * 3 / 4;
  const int field_h = height / 2;
  const int x0 = (width - n * cell) / 2 + (cell - field_w) / 2;
  const int y1 = height / 5;
  const int side = std::min(field_w, field_h) / 2;
  for (int i = 0; i < n; ++i) {
    const int x1 = x0 + i * cell;
    lines[i] = {x1, y1, x1 + field_w - 1, y1 + field_h - 1};
    const int sx = x1 + (field_w - side) / 2, sy = y1 + (field_h - side) / 2;
    solid[i] = {sx, sy, sx + side - 1, sy + side - 1};
  }
}

GammaLayout GammaGeometry(int width, int height) {
  GammaLayout g;
  LineFieldRow(width, height, static_cast<int>(kGammas.size()), g.lines.data(), g.solid.data());
  return g;
}

void DrawGammaFields(Program& p, std::string_view title) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const GammaLayout g = GammaGeometry(w, h);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  Legend(p, w / 2, 2 * th, title, kTextGrey);
  Legend(p, w / 2, 2 * th + th + th / 2,
         Tr(p, "ist das Gamma des Bildschirms (aus Abstand ansehen)"), kTextGrey);
  // The solid box goes on after the lines because it covers the middle of their field. The same
  // rounded value is used for the fill and the legend.
  for (size_t i = 0; i < kGammas.size(); ++i) {
    DrawLineField(p, g.lines[i]);
    const Box& s = g.solid[i];
    const int value = GammaMatch(kGammas[i]);
    FillBox(p, s.x1, s.y1, s.x2, s.y2, value);
    const int cx = g.lines[i].x1 + g.lines[i].width() / 2;
    Legend(p, cx, g.lines[i].y2 + th, GammaName(p, kGammas[i]), kTextGrey);
    Legend(p, cx, g.lines[i].y2 + 2 * th + th / 2,
           FillIn(Tr(p, "Wert {}"), {std::to_string(value)}), kTextGrey);
  }
}

void DrawGammaCheck(Program& p) {
  DrawGammaFields(p, Tr(p, "Gamma: wo Linienfeld und Fläche gleich hell wirken,"));
}

void ShowGammaCheck(Program& p) { ShowStill(p, GreyLevels(), DrawGammaCheck); }

}  // namespace rastex
