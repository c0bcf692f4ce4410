// Sizes and draws text in the current text settings: the 8x8 bitmap face (font 0, each dot
// k x k at size k) or a stroked font scaled by size / 4 or by the user factors (size 0).
#pragma once

#include <string_view>

#include "platform/graph/font_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/graph/raster.h"

namespace rastex {

class TextLayout {
 public:
  // `font` is the stroked font of settings.font, or nullptr for the bitmap face.
  TextLayout(const FontImage* font, const TextSettingsType& settings, const UserCharSize& user);

  int Width(std::string_view text) const;
  int Height(std::string_view text) const;

  // The box the text covers when anchored at (x, y): left, top, right, bottom (absolute).
  void Box(int x, int y, std::string_view text, int box[4]) const;

  // Draws text anchored at (x, y) (absolute) as the justification says, in copy mode.
  void Draw(Canvas& canvas, int x, int y, std::string_view text, uint8_t color) const;

 private:
  // Pixels per font unit.
  double ScaleX() const;
  double ScaleY() const;
  int StrokedUnits(std::string_view text) const;

  // Where text goes on screen: positions in the text frame (u along the line, v down across
  // it) relative to the anchor, turned for vertical text.
  struct Frame {
    int anchor_x, anchor_y;
    bool vertical;
    void ToScreen(int u, int v, int& x, int& y) const {
      x = vertical ? anchor_x + v : anchor_x + u;
      y = vertical ? anchor_y - u : anchor_y + v;
    }
  };
  // u0, v0: the top left corner of the text box in the text frame.
  void DrawBitmap(Canvas& canvas, const Frame& frame, int u0, int v0, std::string_view text,
                  uint8_t color) const;
  void DrawStroked(Canvas& canvas, const Frame& frame, int u0, int v0, std::string_view text,
                   uint8_t color) const;

  const FontImage* font_;
  TextSettingsType settings_;
  UserCharSize user_;
};

}  // namespace rastex
