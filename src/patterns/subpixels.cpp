// Subpixel layout: single lines in each primary and in white, triples of red, green and blue
// columns in both orders, and fine text. Under a magnifier the lit points of a white line give
// the order of the stripes (RGB or BGR) or an OLED's own arrangement; seen from a normal
// distance, fine text that a system renders for the wrong order shows coloured fringes.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

// Must differ from the colours 0 to 4 that the fields draw with, because SubpixelLevels writes
// this entry last and would replace one of them.
constexpr int kTextGrey = 5;
constexpr int kWhite = 4;
constexpr int kFields = 4;
constexpr int kTripleWidth = 6;  // three lit columns, three dark
constexpr int kTextFieldCount = 5;

constexpr const char* kSubpixelTitle = N_("Subpixel: mit der Lupe Reihenfolge und Form ansehen");
// Indexed by the same order value that TripleColour takes, so entry 0 has to name the sequence 1,
// 2, 3. Label gets these names directly, without Tr.
constexpr std::array<const char*, 2> kTripleNames = {"R G B", "B G R"};
constexpr const char* kSampleText = "RGB BGR Abc";

// Text and ground are colour numbers, not levels; the last field swaps them to show dark text on a
// lit ground.
struct TextField {
  int text, ground;
  const char* name;
};
constexpr std::array<TextField, kTextFieldCount> kTextFields = {{
    {kWhite, 0, N_("Weiß")},
    {1, 0, N_("Rot")},
    {2, 0, N_("Grün")},
    {3, 0, N_("Blau")},
    {0, kWhite, N_("Schwarz")},
}};

// The justification 1, 1 centres the text both ways, so x and y are the middle of the field rather
// than its corner.
void FineText(Program& p, int x, int y, const char* text, int colour) {
  p.gd.SetTextStyle(kDefaultFont, 0, 1);
  p.gd.SetTextJustify(1, 1);
  p.gd.SetColor(colour);
  p.gd.OutTextXY(x, y, text);
}

void DrawLines(Program& p, const Box& b, int colour, bool vertical) {
  FillBox(p, b.x1, b.y1, b.x2, b.y2, 0);
  p.gd.SetColor(colour);
  p.gd.SetLineStyle(0, 0, 1);
  if (vertical) {
    for (int x = b.x1; x <= b.x2; x += kSubpixelLinePitch) p.gd.Line(x, b.y1, x, b.y2);
  } else {
    for (int y = b.y1; y <= b.y2; y += kSubpixelLinePitch) p.gd.Line(b.x1, y, b.x2, y);
  }
}

void DrawTriples(Program& p, const Box& b, int order) {
  FillBox(p, b.x1, b.y1, b.x2, b.y2, 0);
  p.gd.SetLineStyle(0, 0, 1);
  for (int x = b.x1; x <= b.x2; ++x) {
    const int colour = TripleColour(order, x - b.x1);
    // Dark columns already have colour 0 from the fill above.
    if (colour == 0) continue;
    p.gd.SetColor(colour);
    p.gd.Line(x, b.y1, x, b.y2);
  }
}

void Label(Program& p, const Box& b, std::string_view text) {
  Legend(p, b.x1 + b.width() / 2, b.y2 + LegendHeight(ScreenHeight(p)) / 2, text, kTextGrey);
}

}  // namespace

// Four rows share the height left after four legend heights above and two below. With a legend
// height of 16 on 768 lines, row_h is (768 - 32 - 64) / 4 = 168 and field_h is 112, which leaves
// 56 lines under each field for its label.
SubpixelLayout SubpixelGeometry(int width, int height) {
  SubpixelLayout l;
  const int th = LegendHeight(height);
  const int top = 4 * th;
  const int row_h = (height - 2 * th - top) / 4;
  const int field_h = row_h * 2 / 3;
  for (int i = 0; i < kFields; ++i) {
    l.vertical[i] = RowCell(width, kFields, i, top, field_h);
    l.horizontal[i] = RowCell(width, kFields, i, top + row_h, field_h);
  }
  // The two triples take cells 1 and 2 of four, which centres them under the rows above.
  for (int i = 0; i < 2; ++i)
    l.triples[i] = RowCell(width, kFields, i + 1, top + 2 * row_h, field_h);
  for (int i = 0; i < kTextFieldCount; ++i) {
    l.text[i] = RowCell(width, kTextFieldCount, i, top + 3 * row_h, field_h);
  }
  return l;
}

// Order 0 gives 1, 2, 3, 0, 0, 0 and then repeats; any other order gives 3, 2, 1, 0, 0, 0. Column
// 7 has k = 1, so it gets 2 either way. The column must not be negative, as the remainder would be
// too; DrawTriples counts from the field's left edge.
int TripleColour(int order, int column) {
  const int k = column % kTripleWidth;
  if (k >= 3) return 0;
  return order == 0 ? 1 + k : 3 - k;
}

Levels SubpixelLevels() {
  Levels levels{};
  for (const SubpixelColour& c : kSubpixelColours) levels[c.colour] = c.rgb;
  levels[kTextGrey] = {160, 160, 160};
  return levels;
}

void DrawSubpixels(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const SubpixelLayout l = SubpixelGeometry(w, h);
  // Has to come first, since it covers the whole screen.
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  Legend(p, w / 2, 2 * LegendHeight(h), Tr(p, kSubpixelTitle), kTextGrey);
  for (int i = 0; i < kFields; ++i) {
    const SubpixelColour& c = kSubpixelColours[i];
    DrawLines(p, l.vertical[i], c.colour, true);
    Label(p, l.vertical[i], Tr(p, c.name));
    DrawLines(p, l.horizontal[i], c.colour, false);
    Label(p, l.horizontal[i], Tr(p, c.name));
  }
  for (int order = 0; order < 2; ++order) {
    DrawTriples(p, l.triples[order], order);
    Label(p, l.triples[order], kTripleNames[order]);
  }
  for (int i = 0; i < kTextFieldCount; ++i) {
    const Box& b = l.text[i];
    FillBox(p, b.x1, b.y1, b.x2, b.y2, kTextFields[i].ground);
    FineText(p, b.x1 + b.width() / 2, b.y1 + b.height() / 2, kSampleText, kTextFields[i].text);
    Label(p, b, Tr(p, kTextFields[i].name));
  }
}

void ShowSubpixels(Program& p) { ShowStill(p, SubpixelLevels(), DrawSubpixels); }

}  // namespace rastex
