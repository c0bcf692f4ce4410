/*
 * Measures text and turns it into pixels. Box and Draw both place the text in an unturned frame, u
 * along the line and v downwards, where Width and Height decide the justification offset;
 * Frame::ToScreen then maps each position to the screen. A null font selects the 8x8 bitmap face,
 * and the scale and unit helpers dereference the font, so they may run only for stroked text.
 */
#include "platform/graph/text_layout.h"

#include <algorithm>
#include <cmath>

namespace rastex {

// The settings and user factors are copied, but the font is kept by pointer and must outlive this
// object.
TextLayout::TextLayout(const FontImage* font, const TextSettingsType& settings,
                       const UserCharSize& user)
    : font_(font), settings_(settings), user_(user) {}

double TextLayout::ScaleX() const {
  const double natural = static_cast<double>(font_->scale_num) / font_->scale_den;
  if (settings_.char_size == 0) return natural * user_.mult_x / user_.div_x;
  return natural * settings_.char_size / 4.0;
}

double TextLayout::ScaleY() const {
  const double natural = static_cast<double>(font_->scale_num) / font_->scale_den;
  if (settings_.char_size == 0) return natural * user_.mult_y / user_.div_y;
  return natural * settings_.char_size / 4.0;
}

int TextLayout::StrokedUnits(std::string_view text) const {
  int units = 0;
  // The unsigned char keeps bytes from 0x80 up from becoming negative indices, so glyphs must be
  // indexable by each byte value.
  for (unsigned char c : text) units += font_->glyphs[c].advance;
  return units;
}

int TextLayout::Width(std::string_view text) const {
  if (font_ == nullptr) {
    return 8 * std::max(1, settings_.char_size) * static_cast<int>(text.size());
  }
  // Units are summed before scaling, so rounding happens once: three advances of 5 at scale 0.5
  // give 7, not 3 * 2 = 6. The small addend keeps a product that lands just under a whole number
  // from losing a pixel.
  return static_cast<int>(std::floor(StrokedUnits(text) * ScaleX() + 1e-9));
}

int TextLayout::Height(std::string_view /*text*/) const {
  if (font_ == nullptr) return 8 * std::max(1, settings_.char_size);
  return static_cast<int>(std::floor((font_->ascent + font_->descent) * ScaleY() + 1e-9));
}

void TextLayout::Box(int x, int y, std::string_view text, int box[4]) const {
  const Frame frame{x, y, settings_.direction == 1};
  const int w = Width(text);
  const int h = Height(text);
  const int u0 = settings_.horiz == 1 ? -(w / 2) : settings_.horiz == 2 ? -w : 0;
  // With vert 0 the last row falls on the anchor: h = 8 gives v0 = -7, rows -7 to 0.
  const int v0 = settings_.vert == 1 ? -(h / 2) : settings_.vert == 0 ? -(h - 1) : 0;
  int ax, ay, bx, by;
  frame.ToScreen(u0, v0, ax, ay);
  // An empty text still yields a box one pixel long. Vertical text runs up the screen, so the far
  // corner can have the smaller y, hence the min and max below.
  frame.ToScreen(u0 + std::max(w, 1) - 1, v0 + std::max(h, 1) - 1, bx, by);
  box[0] = std::min(ax, bx);
  box[1] = std::min(ay, by);
  box[2] = std::max(ax, bx);
  box[3] = std::max(ay, by);
}

void TextLayout::Draw(Canvas& canvas, int x, int y, std::string_view text, uint8_t color) const {
  const Frame frame{x, y, settings_.direction == 1};
  const int w = Width(text);
  const int h = Height(text);
  // These offsets must stay equal to those in Box, or the drawn text leaves its reported box.
  const int u0 = settings_.horiz == 1 ? -(w / 2) : settings_.horiz == 2 ? -w : 0;
  const int v0 = settings_.vert == 1 ? -(h / 2) : settings_.vert == 0 ? -(h - 1) : 0;
  if (font_ == nullptr) {
    DrawBitmap(canvas, frame, u0, v0, text, color);
  } else {
    DrawStroked(canvas, frame, u0, v0, text, color);
  }
}

void TextLayout::DrawBitmap(Canvas& canvas, const Frame& frame, int u0, int v0,
                            std::string_view text, uint8_t color) const {
  const auto& face = BitmapFont8x8();
  const int k = std::max(1, settings_.char_size);
  int u = u0;
  for (unsigned char c : text) {
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = face[static_cast<size_t>(c) * 8 + row];
      for (int col = 0; col < 8; ++col) {
        // Bit 7 is the leftmost dot; clear bits are skipped, so the background shows through.
        if (((bits >> (7 - col)) & 1) == 0) continue;
        for (int dv = 0; dv < k; ++dv) {
          for (int du = 0; du < k; ++du) {
            int px, py;
            frame.ToScreen(u + col * k + du, v0 + row * k + dv, px, py);
            canvas.Plot(px, py, color, WriteMode::kCopy);
          }
        }
      }
    }
    u += 8 * k;
  }
}

void TextLayout::DrawStroked(Canvas& canvas, const Frame& frame, int u0, int v0,
                             std::string_view text, uint8_t color) const {
  const double sx = ScaleX();
  const double sy = ScaleY();
  const int baseline = v0 + static_cast<int>(std::lround(font_->ascent * sy));
  Pen pen;
  pen.color = color;
  // The pen position stays in font units and is scaled afresh for each point, so rounding errors
  // don't add up along the line.
  int pen_units = 0;
  for (unsigned char c : text) {
    const StrokeGlyph& g = font_->glyphs[c];
    bool have_last = false;
    int lx = 0, ly = 0;
    for (int i = 0; i < g.count; ++i) {
      const FontPoint& p = font_->points[static_cast<size_t>(g.first) + i];
      if (p.x == kPenUpMarker) {
        have_last = false;
        continue;
      }
      const int u = u0 + static_cast<int>(std::lround((pen_units + p.x) * sx));
      const int v = baseline + static_cast<int>(std::lround(p.y * sy));
      int px, py;
      frame.ToScreen(u, v, px, py);
      if (have_last) {
        canvas.Line(lx, ly, px, py, pen);
      } else {
        // The first point of a stroke is plotted by itself, which makes a stroke of a single point
        // visible.
        canvas.Plot(px, py, color, WriteMode::kCopy);
      }
      lx = px;
      ly = py;
      have_last = true;
    }
    pen_units += g.advance;
  }
}

}  // namespace rastex
