// Gamma one primary at a time, which shows a panel whose channels follow different curves (a
// grey that turns tinted as it darkens), and a field that follows the sRGB curve itself rather
// than one power: at a quarter, half and three quarters of white's light.
#include <cmath>
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kLineWhite = 255;
constexpr int kTextGrey = 192;
constexpr int kChannelPages = 3;
constexpr int kRowsPerPeriod = 4;

constexpr std::array<const char*, 2> kSrgbTitle = {
    N_("sRGB: Linien 1, 2, 3 von 4 hell; Fläche gleich hell:"),
    N_("der Bildschirm folgt der sRGB-Kurve (2,2 wäre 136 186 224)"),
};

Levels ChannelGammaLevels(int page) {
  return page < kChannelPages ? TintLevels(kRampTints[page + 1].rgb) : GreyLevels();
}

void DrawSrgbField(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const SrgbLayout g = SrgbGeometry(w, h);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  for (int line = 0; line < 2; ++line) {
    Legend(p, w / 2, 2 * th + line * (th + th / 2), Tr(p, kSrgbTitle[line]), kTextGrey);
  }
  for (size_t i = 0; i < kSrgbSteps.size(); ++i) {
    const Box& f = g.lines[i];
    FillBox(p, f.x1, f.y1, f.x2, f.y2, 0);
    p.gd.SetColor(kLineWhite);
    p.gd.SetLineStyle(0, 0, 1);
    for (int y = f.y1; y <= f.y2; ++y) {
      if ((y - f.y1) % kRowsPerPeriod < kSrgbSteps[i].lit_rows) p.gd.Line(f.x1, y, f.x2, y);
    }
    const Box& s = g.solid[i];
    FillBox(p, s.x1, s.y1, s.x2, s.y2, kSrgbSteps[i].value);
    const int cx = f.x1 + f.width() / 2;
    Legend(p, cx, f.y2 + th, std::to_string(25 * kSrgbSteps[i].lit_rows) + " %", kTextGrey);
    Legend(p, cx, f.y2 + 2 * th + th / 2,
           FillIn(Tr(p, "Wert {}"), {std::to_string(kSrgbSteps[i].value)}), kTextGrey);
  }
}

void DrawChannelGamma(Program& p, int page) {
  if (page == kChannelPages) {
    DrawSrgbField(p);
    return;
  }
  DrawGammaFields(p, FillIn(Tr(p, "Gamma {}: wo Linien und Fläche gleich hell wirken,"),
                            {Tr(p, kRampTints[page + 1].name)}));
}

}  // namespace

int SrgbEncode(double light) {
  const double v = light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(255 * v));
}

SrgbLayout SrgbGeometry(int width, int height) {
  SrgbLayout g;
  LineFieldRow(width, height, static_cast<int>(kSrgbSteps.size()), g.lines.data(), g.solid.data());
  return g;
}

void ShowChannelGamma(Program& p) {
  ShowSeries(p, Series{kChannelPages + 1, ChannelGammaLevels, DrawChannelGamma});
}

}  // namespace rastex
