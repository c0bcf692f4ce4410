/*
 * Keeps the text settings and draws and measures strings with them. Measuring and drawing both
 * build a new TextLayout from the current settings, so a change takes effect at the next call.
 * OutText draws through OutTextXY at the current position and then advances it.
 */
#include "platform/graph/graphics_device.h"
#include "platform/graph/graphics_device_impl.h"

namespace rastex {

using graph_device::kMaxFonts;

// ---------------------------------------------------------------------------------------------
// Text.

void GraphicsDevice::SetTextStyle(int font, int direction, int char_size) {
  Impl& d = *impl_;
  if (font < 0 || font >= kMaxFonts) {
    d.result = grInvalidFontNum;
    return;
  }
  // The default font needs no image; any other must be registered first.
  if (font != kDefaultFont && d.fonts[static_cast<size_t>(font)] == nullptr) {
    d.result = grFontNotFound;
    return;
  }
  d.st.text.font = font;
  // Any direction but 1 is stored as 0, and a size of 15 becomes 10.
  d.st.text.direction = direction == 1 ? 1 : 0;
  d.st.text.char_size = std::clamp(char_size, 0, 10);
}

void GraphicsDevice::SetTextJustify(int horiz, int vert) {
  Impl& d = *impl_;
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
    d.result = grError;
    return;
  }
  d.st.text.horiz = horiz;
  d.st.text.vert = vert;
}

void GraphicsDevice::SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y) {
  Impl& d = *impl_;
  // One bad factor refuses the whole call, so the old factors and size stay.
  if (mult_x <= 0 || div_x <= 0 || mult_y <= 0 || div_y <= 0) {
    d.result = grError;
    return;
  }
  d.st.user_size = UserCharSize{mult_x, div_x, mult_y, div_y};
  // The factors apply from now on, whatever size SetTextStyle gave before.
  d.st.text.char_size = 0;
}

TextSettingsType GraphicsDevice::GetTextSettings() const { return impl_->st.text; }

int GraphicsDevice::TextWidth(std::string_view text) const { return impl_->Layout().Width(text); }

int GraphicsDevice::TextHeight(std::string_view text) const { return impl_->Layout().Height(text); }

void GraphicsDevice::OutTextXY(int x, int y, std::string_view text) {
  Impl& d = *impl_;
  if (!d.open()) return;
  Canvas canvas = d.MakeCanvas();
  d.Layout().Draw(canvas, d.Ax(x), d.Ay(y), text, d.Color(d.st.color));
  d.surface->Touch();
  if (d.text_observer != nullptr) {
    // The observer gets its own copy of the text, with the box in screen coordinates and the
    // viewport in force.
    DrawnText drawn{std::string(text), 0, 0, 0, 0, d.st.view};
    int box[4];
    d.Layout().Box(d.Ax(x), d.Ay(y), text, box);
    drawn.x1 = box[0], drawn.y1 = box[1], drawn.x2 = box[2], drawn.y2 = box[3];
    d.text_observer->Drawn(drawn);
  }
}

// Not owned: the observer must outlive its use here. Null turns reporting off.
void GraphicsDevice::SetTextObserver(TextObserver* observer) { impl_->text_observer = observer; }

void GraphicsDevice::OutText(std::string_view text) {
  Impl& d = *impl_;
  OutTextXY(d.st.cp_x, d.st.cp_y, text);
  // The position advances only with horizontal justification 0.
  if (d.st.text.horiz != 0) return;
  const int w = TextWidth(text);
  if (d.st.text.direction == 1) {
    // Direction 1 runs up the screen: a width of 40 from y 100 leaves 60.
    d.st.cp_y -= w;
  } else {
    d.st.cp_x += w;
  }
}

void GraphicsDevice::MoveTo(int x, int y) {
  // Relative to the viewport and not checked, so the position may lie outside it.
  impl_->st.cp_x = x;
  impl_->st.cp_y = y;
}

int GraphicsDevice::GetX() const { return impl_->st.cp_x; }
int GraphicsDevice::GetY() const { return impl_->st.cp_y; }

}  // namespace rastex
