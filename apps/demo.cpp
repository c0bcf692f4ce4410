// rastex-demo: draws one sheet with every operation of the graphics library at 640x480 and
// writes it as a PNG, so the rasteriser and the fonts can be judged by eye.
//
// Usage: rastex-demo OUT.png
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graph/graphics_device.h"
#include "platform/graph/linked_graphics.h"
#include "platform/image/png_writer.h"
#include "platform/text/cp437.h"
#include "platform/video/memory_video_card.h"

namespace rastex {
namespace {

// Paints a test sheet in separate areas with fixed coordinates. The Draw functions share one
// GraphicsDevice whose colour, line style, fill, text settings and viewport carry over from call
// to call, so a function that changes line style, write mode or viewport puts it back before it
// returns. main registers the fonts and opens the mode before drawing, and saves the frame with
// the card's palette at the end. DrawViewportAndImages has to run after DrawPolygons, because it
// copies pixels from the polygon area.
void Caption(GraphicsDevice& gd, int x, int y, const char* text) {
  gd.SetColor(14);
  gd.SetTextStyle(kDefaultFont, 0, 1);
  gd.SetTextJustify(0, 2);
  gd.OutTextXY(x, y, Cp437(text));
}

void DrawLines(GraphicsDevice& gd) {
  Caption(gd, 4, 2, "Lines 1/3, dotted, XOR");
  gd.SetColor(15);
  for (int t : {1, 3}) {
    gd.SetLineStyle(0, 0, t);
    // The thick set is moved right by 60: the top line runs from x 4 to 54 at thickness 1 and from
    // 64 to 114 at thickness 3.
    const int o = t == 1 ? 0 : 60;
    gd.Line(4 + o, 14, 54 + o, 14);
    gd.Line(4 + o, 18, 4 + o, 68);
    gd.Line(8 + o, 18, 54 + o, 68);
    gd.Line(12 + o, 68, 54 + o, 22);
  }
  gd.SetLineStyle(1, 0, 1);
  gd.Line(124, 14, 190, 14);
  gd.Line(124, 18, 190, 40);
  gd.SetLineStyle(0, 0, 3);
  gd.SetColor(12);
  gd.Line(124, 50, 190, 50);
  gd.SetWriteMode(1);
  gd.SetColor(15);
  gd.Line(157, 40, 157, 68);  // crosses the red line: XOR shows through
  // Back to overwriting, or the shapes drawn next would be XORed with what they cross.
  gd.SetWriteMode(0);
  gd.SetLineStyle(0, 0, 1);
}

void DrawShapes(GraphicsDevice& gd) {
  Caption(gd, 204, 2, "Rectangle Circle Arc");
  gd.SetColor(11);
  gd.Rectangle(204, 14, 260, 68);
  gd.SetLineStyle(0, 0, 3);
  gd.Rectangle(214, 24, 250, 58);
  gd.SetLineStyle(0, 0, 1);
  // Equal factors for x and y keep the circles and arcs round.
  gd.SetAspectRatio(1, 1);
  gd.SetColor(10);
  gd.Circle(300, 41, 27);
  gd.Circle(300, 41, 1);
  gd.Circle(300, 41, 5);
  gd.SetColor(13);
  gd.Arc(360, 41, 0, 90, 25);
  gd.SetColor(9);
  gd.Arc(360, 41, 135, 315, 20);
  gd.SetLineStyle(0, 0, 3);
  gd.SetColor(14);
  gd.Arc(360, 41, 90, 180, 27);
  gd.SetLineStyle(1, 0, 1);
  gd.SetColor(15);
  // 24 arcs of one degree, 15 degrees apart, give a ring of separate marks.
  for (int a = 0; a < 360; a += 15) gd.Arc(430, 41, a, a + 1, 24);
  gd.SetLineStyle(0, 0, 1);
}

void DrawFills(GraphicsDevice& gd) {
  Caption(gd, 4, 76, "Fill styles 0-12");
  for (int p = 0; p <= 12; ++p) {
    const int x = 4 + p * 36;
    gd.SetColor(15);
    gd.Rectangle(x - 1, 87, x + 32, 120);
    // Style 12 is the user pattern, which needs its own bytes as well as a number.
    if (p == 12) {
      gd.SetFillPattern({0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, 12);
    } else {
      // For styles 1 to 11, p % 13 is p itself, so their colours run from 3 to 13.
      gd.SetFillStyle(p, p == 0 ? 4 : 2 + p % 13);
    }
    gd.Bar(x, 88, x + 31, 119);
  }
}

void DrawPolygons(GraphicsDevice& gd) {
  Caption(gd, 476, 2, "FillPoly");
  gd.SetColor(15);
  gd.SetFillStyle(1, 4);
  const std::vector<PointType> triangle = {{480, 68}, {510, 14}, {540, 68}};
  gd.FillPoly(triangle);
  gd.SetFillStyle(8, 10);
  // At y 50 the outline is crossed near x 571, 579, 619 and 636, so the fill must make two
  // separate spans in one row.
  const std::vector<PointType> concave = {{550, 14}, {636, 14}, {636, 68},
                                          {600, 30}, {560, 68}, {580, 34}};
  gd.FillPoly(concave);
  gd.SetColor(14);
  const std::vector<PointType> open = {{480, 120}, {520, 90}, {560, 120}, {600, 90}};
  gd.DrawPoly(open);
}

void DrawText(GraphicsDevice& gd, const LinkedGraphics& f) {
  Caption(gd, 4, 128, "Text: fonts, sizes, umlauts");
  gd.SetColor(15);
  gd.SetTextJustify(0, 2);
  gd.SetTextStyle(kDefaultFont, 0, 1);
  gd.OutTextXY(4, 142, Cp437("8x8: Auflösung Größe Übung Ärger Öl é ß 0123456789 ÄÖÜ"));
  gd.SetTextStyle(kDefaultFont, 0, 2);
  gd.OutTextXY(4, 154, Cp437("Size 2: Moirébild"));
  gd.SetTextStyle(f.complex_font, 0, 4);
  gd.OutTextXY(4, 174, Cp437("Complex 4: Auflösung Farbflächen"));
  gd.SetUserCharSize(1, 3, 3, 8);
  // Size 0 selects the scale from SetUserCharSize, here 1/3 in width and 3/8 in height.
  gd.SetTextStyle(f.complex_font, 0, 0);
  gd.OutTextXY(4, 208,
               Cp437(" Zur Beurteilung eines Monitors geht man am besten wie folgt vor: Zunächst "
                     "wählt man das Gitter und"));
  gd.OutTextXY(4, 222,
               Cp437(" ÄÖÜ äöü ß é  The quick brown fox jumps over the lazy dog 1234567890"));
  gd.SetUserCharSize(5, 9, 5, 9);
  gd.OutTextXY(4, 238, Cp437("Farbflächen Testbild Gitter Pumpbild Moirébild Text Info Ende"));
  gd.SetTextStyle(f.small_font, 0, 4);
  gd.OutTextXY(4, 262, Cp437("Small 4: 640x480 AltT AltP <- -> Größe"));
  gd.SetTextStyle(f.small_font, 0, 7);
  gd.OutTextXY(330, 258, Cp437("Small 7: Übung ß"));
  gd.SetTextStyle(f.bold_font, 0, 3);
  gd.OutTextXY(4, 276, Cp437("Bold 3: Testbilder Äöü"));
  gd.SetTextStyle(f.bold_font, 0, 2);
  gd.OutTextXY(330, 284, Cp437("Bold 2: Größe"));

  // Justification: a cross at each anchor, centre/centre text on it.
  const int jx[3] = {470, 540, 610};
  for (int h = 0; h < 3; ++h) {
    gd.SetColor(12);
    gd.Line(jx[h] - 6, 316, jx[h] + 6, 316);
    gd.Line(jx[h], 310, jx[h], 322);
    gd.SetColor(15);
    gd.SetTextStyle(f.complex_font, 0, 0);
    gd.SetUserCharSize(1, 2, 1, 2);
    // h is the horizontal justification: the text starts at the cross at 470, is centred on the
    // one at 540 and ends at the one at 610.
    gd.SetTextJustify(h, 1);
    gd.OutTextXY(jx[h], 316, "Hg");
  }
  // Vertical text.
  gd.SetTextJustify(0, 2);
  gd.SetTextStyle(f.complex_font, 1, 0);
  gd.SetUserCharSize(1, 2, 1, 2);
  gd.SetColor(11);
  gd.OutTextXY(566, 422, "Vertical");
}

void DrawViewportAndImages(GraphicsDevice& gd) {
  Caption(gd, 4, 330, "Viewport clip, user fill 12, images");
  // Until the next SetViewPort, coordinates count from (10, 344). The area is 111x77, so the bar
  // below covers its full height.
  gd.SetViewPort(10, 344, 120, 420, true);
  gd.ClearViewPort();
  gd.SetFillPattern({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, 15);
  gd.Bar(0, 0, 50, 76);
  gd.SetColor(14);
  gd.Circle(80, 38, 50);  // clipped at the viewport edges
  gd.Line(-20, -20, 200, 120);
  gd.SetViewPort(0, 0, gd.GetMaxX(), gd.GetMaxY(), true);
  gd.SetColor(15);
  gd.Rectangle(9, 343, 121, 421);

  // An image cut from the polygons and pasted back, partly off the right edge.
  std::vector<uint8_t> image(gd.ImageSize(476, 12, 560, 70));
  gd.GetImage(476, 12, 560, 70, image);
  gd.PutImage(140, 350, image, 0);
  // The image is 85 pixels wide, so from x 590 it would reach 674, past the last column 639.
  gd.PutImage(590, 410, image, 0);
  gd.PutImage(230, 350, image, 1);
  // Where both XOR copies have the same colour they cancel out, and the shift of 6 and 4 leaves
  // the edges visible.
  gd.PutImage(236, 354, image, 1);
}

void DrawPalette(GraphicsDevice& gd) {
  Caption(gd, 4, 430, "Colours 0-15, SetRGBPalette ramp 16-47");
  for (int c = 0; c < 16; ++c) {
    gd.SetFillStyle(1, c);
    gd.Bar(4 + c * 18, 442, 20 + c * 18, 458);
  }
  for (int i = 0; i < 32; ++i) {
    // Runs from (0, 0, 63) at entry 16 to (62, 0, 1) at entry 47, and leaves the 16 colours of the
    // rest of the sheet alone.
    gd.SetRGBPalette(16 + i, i * 2, 0, 63 - i * 2);
    gd.SetFillStyle(1, 16 + i);
    gd.Bar(300 + i * 8, 442, 307 + i * 8, 458);
  }
}

}  // namespace
}  // namespace rastex

int main(int argc, char** argv) {
  using namespace rastex;
  if (argc != 2) {
    std::fprintf(stderr, "usage: rastex-demo OUT.png\n");
    return 2;
  }
  MemoryVideoCard card;
  GraphicsDevice gd(card);
  const LinkedGraphics linked = RegisterLinkedGraphics(gd);
  std::string error;
  if (!OpenGraphicsMode(gd, linked.driver256, 2, &error)) {
    std::fprintf(stderr, "rastex-demo: %s\n", error.c_str());
    return 1;
  }
  DrawLines(gd);
  DrawShapes(gd);
  DrawFills(gd);
  DrawPolygons(gd);
  DrawText(gd, linked);
  DrawViewportAndImages(gd);
  DrawPalette(gd);
  const std::vector<PngText> text = {{"Software", "rastex-demo"}};
  // Pixels hold palette indices, so the DAC is read after DrawPalette has set its ramp.
  if (!WritePngFile(argv[1], *gd.Frame(), card.Dac(), text, &error)) {
    std::fprintf(stderr, "rastex-demo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
