// The graphics device's state, shared by the files that implement it (mode setting, drawing,
// text, images); nothing outside platform/graph includes it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graph/driver_image.h"
#include "platform/graph/font_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/graph/raster.h"
#include "platform/graph/text_layout.h"
#include "platform/video/default_palette.h"

namespace rastex {
namespace graph_device {

// Installed drivers are numbered from here; the value written back for a driver chosen by
// detection is its installed number minus kDetectedOffset: below every installed number, above
// the standard driver numbers 1-10, and mapped back by InitGraph.
inline constexpr int kMaxUserDrivers = 10;
inline constexpr int kFirstUserDriver = 21;
inline constexpr int kDetectedOffset = 10;
inline constexpr int kFirstDetectedValue = kFirstUserDriver - kDetectedOffset;
inline constexpr int kMaxFonts = 11;  // font numbers 0..10

// The fill styles by number. 0 draws the background colour, 12 (user) comes from
// SetFillPattern.
inline constexpr std::array<FillPatternType, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 thin slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4 thick slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // 5 thick backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
}};
inline constexpr int kUserFill = 12;

// Line styles by number: solid, dotted, centre, dashed; 4 takes the caller's pattern.
inline constexpr std::array<uint16_t, 4> kLinePatterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
inline constexpr int kUserLine = 4;

struct InstalledDriver {
  std::string name;
  std::function<int()> detect;
  const DriverImage* image = nullptr;
};

// Everything SetXxx changes; InitGraph puts it back to the defaults.
struct DrawState {
  ViewPortType view;
  int color = 15;
  int bk_color = 0;
  LineSettingsType line{0, 0xFFFF, 1};
  WriteMode write_mode = WriteMode::kCopy;
  FillSettingsType fill{1, 15};
  FillPatternType user_pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TextSettingsType text{0, 0, 1, 0, 2};
  UserCharSize user_size;
  int cp_x = 0;
  int cp_y = 0;
  int xasp = 10000;
  int yasp = 10000;
};

}  // namespace graph_device

struct GraphicsDevice::Impl {
  explicit Impl(VideoCard& c) : card(c) {}

  VideoCard& card;
  std::vector<graph_device::InstalledDriver> drivers;
  std::array<const FontImage*, graph_device::kMaxFonts> fonts{};
  int result = grOk;
  std::string card_error;  // why the card refused the last mode; part of grNotDetected's text
  Surface* surface = nullptr;
  TextObserver* text_observer = nullptr;
  const DriverImage* driver = nullptr;
  uint8_t color_mask = 255;
  graph_device::DrawState st;

  bool open() const { return surface != nullptr; }
  int MaxX() const { return open() ? surface->width() - 1 : -1; }
  int MaxY() const { return open() ? surface->height() - 1 : -1; }

  ClipRect Clip() const {
    ClipRect screen{0, 0, MaxX(), MaxY()};
    if (!st.view.clip) return screen;
    return ClipRect{std::max(screen.x1, st.view.x1), std::max(screen.y1, st.view.y1),
                    std::min(screen.x2, st.view.x2), std::min(screen.y2, st.view.y2)};
  }
  Canvas MakeCanvas() { return Canvas(*surface, Clip(), color_mask); }
  int Ax(int x) const { return st.view.x1 + x; }
  int Ay(int y) const { return st.view.y1 + y; }

  uint8_t Color(int c) const { return static_cast<uint8_t>(c & color_mask); }

  // The vertical radius the aspect ratio gives; kept in range so that an extreme ratio cannot
  // overflow.
  int VerticalRadius(int radius) const {
    const double ry = static_cast<double>(radius) * st.xasp / std::max(1, st.yasp);
    return static_cast<int>(std::lround(std::clamp(ry, -1e7, 1e7)));
  }

  Pen LinePen() const {
    Pen pen;
    pen.color = Color(st.color);
    pen.pattern = st.line.line_style == graph_device::kUserLine
                      ? st.line.pattern
                      : graph_device::kLinePatterns[static_cast<size_t>(st.line.line_style)];
    pen.thickness = st.line.thickness;
    pen.mode = st.write_mode;
    return pen;
  }

  FillBrush Brush() const {
    FillBrush brush;
    brush.pattern = st.fill.pattern == graph_device::kUserFill
                        ? st.user_pattern
                        : graph_device::kFillPatterns[static_cast<size_t>(st.fill.pattern)];
    brush.color = Color(st.fill.pattern == 0 ? st.bk_color : st.fill.color);
    if (st.fill.pattern == 0)
      brush.pattern = graph_device::kFillPatterns[1];  // empty: background colour
    return brush;
  }

  TextLayout Layout() const {
    const FontImage* font = st.text.font > 0 && st.text.font < graph_device::kMaxFonts
                                ? fonts[static_cast<size_t>(st.text.font)]
                                : nullptr;
    return TextLayout(font, st.text, st.user_size);
  }

  void ResetState(const DriverImage& image, const DriverMode& m) {
    st = graph_device::DrawState{};
    st.view = ViewPortType{0, 0, m.width - 1, m.height - 1, true};
    st.xasp = image.aspect_x;
    st.yasp = image.aspect_y;
  }

  void LoadDefaultPalette() {
    const DacPalette dac =
        driver->colors == 256 ? DefaultVgaPalette() : DefaultSixteenColourPalette();
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = dac.Entry(i);
      card.SetDacRegister(i, e[0], e[1], e[2]);
    }
  }

  // The installed entry a driver value names: an installed number, or the value written back
  // after detection.
  graph_device::InstalledDriver* DriverFor(int number) {
    int index = -1;
    if (number >= graph_device::kFirstUserDriver) {
      index = number - graph_device::kFirstUserDriver;
    } else if (number >= graph_device::kFirstDetectedValue) {
      index = number + graph_device::kDetectedOffset - graph_device::kFirstUserDriver;
    }
    if (index < 0 || index >= static_cast<int>(drivers.size())) return nullptr;
    return &drivers[static_cast<size_t>(index)];
  }

  void Close() {
    if (!open()) return;
    card.SetTextMode();
    surface = nullptr;
    driver = nullptr;
  }
};

}  // namespace rastex
