#include "info/gamut_diagram.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/edid/gamut.h"
#include "platform/text/catalogue.h"
#include "platform/text/cp437.h"
#include "platform/video/default_palette.h"

namespace rastex {
namespace {

using edid::Chromaticity;
using edid::Edid;

// --- The CIE 1931 xy diagram ----------------------------------------------------------------

// The spectral colours' chromaticities from 380 to 700 nm: the horseshoe every gamut lies in.
constexpr Chromaticity kSpectralLocus[] = {
    {0.1741, 0.0050}, {0.1714, 0.0051}, {0.1644, 0.0109}, {0.1566, 0.0177}, {0.1440, 0.0297},
    {0.1241, 0.0578}, {0.1096, 0.0868}, {0.0913, 0.1327}, {0.0687, 0.2007}, {0.0454, 0.2950},
    {0.0235, 0.4127}, {0.0082, 0.5384}, {0.0039, 0.6548}, {0.0139, 0.7502}, {0.0389, 0.8120},
    {0.0743, 0.8338}, {0.1142, 0.8262}, {0.1547, 0.8059}, {0.1929, 0.7816}, {0.2296, 0.7543},
    {0.2658, 0.7243}, {0.3016, 0.6923}, {0.3373, 0.6589}, {0.3731, 0.6245}, {0.4087, 0.5896},
    {0.4441, 0.5547}, {0.4788, 0.5202}, {0.5125, 0.4866}, {0.5448, 0.4544}, {0.5752, 0.4242},
    {0.6029, 0.3965}, {0.6270, 0.3725}, {0.6658, 0.3340}, {0.6915, 0.3083}, {0.7079, 0.2920},
    {0.7190, 0.2809}, {0.7260, 0.2740}, {0.7347, 0.2653},
};
// The text beside needs this many columns; the diagram takes up to the most beside it.
constexpr int kMinTextColumns = 72;  // the colours' line unbroken
constexpr int kMinDiagramColumns = 20;
constexpr int kMaxDiagramColumns = 44;
constexpr int kMinDiagramPixels = 120;
constexpr int kThickFromPixels = 360;  // a diagram this wide draws the monitor's triangle thick

// The text window's size: the cells counted reach past it on some screens.
int WindowWidth(const Program& p) {
  const ViewPortType v = p.gd.GetViewSettings();
  return v.x2 - v.x1;
}
int WindowHeight(const Program& p) {
  const ViewPortType v = p.gd.GetViewSettings();
  return v.y2 - v.y1;
}

// The widest diagram up to `width` pixels that fits below `top` with two rows for its legend.
int FittingWidth(const TextWindow& w, int width, int top) {
  const Program& p = w.p;
  const int height = WindowHeight(p) - top - 2 * w.cell_height;
  return std::min(width, static_cast<int>(height * kDiagramMaxX / kDiagramMaxY));
}

}  // namespace

std::optional<DiagramBox> DiagramBeside(const TextWindow& w, int columns) {
  const Program& p = w.p;
  if (columns < kMinTextColumns + kMinDiagramColumns) return std::nullopt;
  const int taken = std::min(columns - kMinTextColumns, kMaxDiagramColumns);
  const int top = w.cell_height * (kDiagramFirstRow - 1);
  const int width = FittingWidth(w, (taken - 2) * w.cell_width, top);
  if (width < kMinDiagramPixels) return std::nullopt;
  // A diagram the height holds narrower leaves the text the columns it does not need.
  const int needed = (width + w.cell_width - 1) / w.cell_width + 2;
  const int left = std::min(w.cell_width * (kDiagramValueColumn + columns - needed + 2),
                            WindowWidth(p) - w.cell_width - width);
  return DiagramBox{left, top, width, needed};
}

// Below the last line `row`, where the window is too narrow beside the text.
std::optional<DiagramBox> DiagramBelow(const TextWindow& w, int row) {
  const Program& p = w.p;
  const int top = w.cell_height * row;
  const int across = WindowWidth(p) - (kDiagramValueColumn + 1) * w.cell_width;
  const int width = FittingWidth(w, std::min(across, kMaxDiagramColumns * w.cell_width), top);
  if (width < kMinDiagramPixels) return std::nullopt;
  return DiagramBox{w.cell_width * kDiagramValueColumn, top, width};
}

namespace {

PointType DiagramPoint(const DiagramBox& box, const Chromaticity& c) {
  const int height = box.Height();
  return {static_cast<int>(std::lround(box.left + c.x / kDiagramMaxX * box.width)),
          static_cast<int>(std::lround(box.top + height - c.y / kDiagramMaxY * height))};
}

void DrawTriangle(Program& p, const DiagramBox& box, const edid::Triangle& t, int colour,
                  int thickness) {
  p.gd.SetColor(colour);
  p.gd.SetLineStyle(0, 0, thickness);
  const PointType corners[4] = {DiagramPoint(box, t[0]), DiagramPoint(box, t[1]),
                                DiagramPoint(box, t[2]), DiagramPoint(box, t[0])};
  p.gd.DrawPoly(corners);
}

}  // namespace

// The horseshoe of the spectral colours with the line of purples, sRGB and DCI-P3 thin, the
// monitor's own triangle over them, its white point, and under it all which colour is which.
void DrawGamutDiagram(TextWindow& w, const DiagramBox& box, const Edid& e) {
  Program& p = w.p;
  const LineSettingsType line = p.gd.GetLineSettings();
  p.gd.SetColor(kDarkGrey);
  p.gd.SetLineStyle(0, 0, 1);
  p.gd.Rectangle(box.left, box.top, box.left + box.width, box.top + box.Height());
  std::vector<PointType> locus;
  for (const Chromaticity& c : kSpectralLocus) locus.push_back(DiagramPoint(box, c));
  locus.push_back(locus.front());
  p.gd.DrawPoly(locus);
  DrawTriangle(p, box, edid::kSrgbPrimaries, kBlue, 1);
  DrawTriangle(p, box, edid::kDciP3Primaries, kGreen, 1);
  // The monitor's own triangle stands out, thicker the larger the diagram.
  const int offsets = box.width / kThickFromPixels;
  for (int d = -offsets; d <= offsets; ++d) {
    for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{0, d}}) {
      const DiagramBox shifted{box.left + dx, box.top + dy, box.width};
      DrawTriangle(p, shifted, edid::Primaries(e), kRed, box.width >= kThickFromPixels ? 3 : 1);
    }
  }
  const PointType white = DiagramPoint(box, e.white);
  const int arm = std::max(2, box.width / 80);
  p.gd.SetColor(kWhite);
  p.gd.SetLineStyle(0, 0, 1);
  p.gd.Line(white.x - arm, white.y, white.x + arm, white.y);
  p.gd.Line(white.x, white.y - arm, white.x, white.y + arm);
  const std::pair<const char*, int> legend[] = {
      {N_("Monitor"), kRed}, {N_("sRGB"), kBlue}, {N_("DCI-P3"), kGreen}};
  int x = box.left;
  const int y = box.top + box.Height() + w.cell_height * 3 / 2;
  for (const auto& [name, colour] : legend) {
    const std::string text = Cp437(name);
    if (x + p.gd.TextWidth(text) > box.left + box.width) break;
    p.gd.SetColor(colour);
    p.gd.OutTextXY(x, y, text);
    x += p.gd.TextWidth(text + "  ");
  }
  p.gd.SetLineStyle(line.line_style, line.pattern, line.thickness);
}

}  // namespace rastex
