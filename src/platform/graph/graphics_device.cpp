#include "platform/graph/graphics_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graph/driver_image.h"
#include "platform/graph/font_image.h"
#include "platform/graph/raster.h"
#include "platform/graph/text_layout.h"
#include "platform/video/default_palette.h"

namespace rastex {
namespace {

// Installed drivers are numbered from here; the value written back for a driver chosen by
// detection is its installed number minus kDetectedOffset: below every installed number, above
// the standard driver numbers 1-10, and mapped back by InitGraph.
constexpr int kMaxUserDrivers = 10;
constexpr int kFirstUserDriver = 21;
constexpr int kDetectedOffset = 10;
constexpr int kFirstDetectedValue = kFirstUserDriver - kDetectedOffset;
constexpr int kMaxFonts = 11;  // font numbers 0..10

// The fill styles by number. 0 draws the background colour, 12 (user) comes from
// SetFillPattern.
constexpr std::array<FillPatternType, 12> kFillPatterns = {{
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
constexpr int kUserFill = 12;

// Line styles by number: solid, dotted, centre, dashed; 4 takes the caller's pattern.
constexpr std::array<uint16_t, 4> kLinePatterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
constexpr int kUserLine = 4;

struct ErrorText {
  int code;
  const char* text;
};
constexpr std::array<ErrorText, 16> kErrorTexts = {{
    {grOk, "No error"},
    {grNoInitGraph, "Graphics not initialized (use InitGraph)"},
    {grNotDetected, "Graphics hardware not detected"},
    {grFileNotFound, "Device driver not registered"},
    {grInvalidDriver, "Invalid device driver"},
    {grNoLoadMem, "Not enough memory to load driver"},
    {grNoScanMem, "Out of memory in scan fill"},
    {grNoFloodMem, "Out of memory in flood fill"},
    {grFontNotFound, "Font not registered"},
    {grNoFontMem, "Not enough memory to load font"},
    {grInvalidMode, "Invalid graphics mode for selected driver"},
    {grError, "Graphics error"},
    {grIOerror, "Graphics I/O error"},
    {grInvalidFont, "Invalid font image"},
    {grInvalidFontNum, "Invalid font number"},
    {grInvalidVersion, "Invalid driver version"},
}};

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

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

}  // namespace

struct GraphicsDevice::Impl {
  explicit Impl(VideoCard& c) : card(c) {}

  VideoCard& card;
  std::vector<InstalledDriver> drivers;
  std::array<const FontImage*, kMaxFonts> fonts{};
  int result = grOk;
  std::string card_error;  // why the card refused the last mode; part of grNotDetected's text
  Surface* surface = nullptr;
  TextObserver* text_observer = nullptr;
  const DriverImage* driver = nullptr;
  uint8_t color_mask = 255;
  DrawState st;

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
    pen.pattern = st.line.line_style == kUserLine
                      ? st.line.pattern
                      : kLinePatterns[static_cast<size_t>(st.line.line_style)];
    pen.thickness = st.line.thickness;
    pen.mode = st.write_mode;
    return pen;
  }

  FillBrush Brush() const {
    FillBrush brush;
    brush.pattern = st.fill.pattern == kUserFill
                        ? st.user_pattern
                        : kFillPatterns[static_cast<size_t>(st.fill.pattern)];
    brush.color = Color(st.fill.pattern == 0 ? st.bk_color : st.fill.color);
    if (st.fill.pattern == 0) brush.pattern = kFillPatterns[1];  // empty: background colour
    return brush;
  }

  TextLayout Layout() const {
    const FontImage* font = st.text.font > 0 && st.text.font < kMaxFonts
                                ? fonts[static_cast<size_t>(st.text.font)]
                                : nullptr;
    return TextLayout(font, st.text, st.user_size);
  }

  void ResetState(const DriverImage& image, const DriverMode& m) {
    st = DrawState{};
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
  InstalledDriver* DriverFor(int number) {
    int index = -1;
    if (number >= kFirstUserDriver) {
      index = number - kFirstUserDriver;
    } else if (number >= kFirstDetectedValue) {
      index = number + kDetectedOffset - kFirstUserDriver;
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

GraphicsDevice::GraphicsDevice(VideoCard& card) : impl_(std::make_unique<Impl>(card)) {}
GraphicsDevice::~GraphicsDevice() = default;

// ---------------------------------------------------------------------------------------------
// Drivers, fonts, mode setting.

int GraphicsDevice::InstallUserDriver(std::string_view name, std::function<int()> detect) {
  const std::string upper = UpperCase(name);
  auto& drivers = impl_->drivers;
  for (size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == upper) {
      drivers[i].detect = std::move(detect);
      return kFirstUserDriver + static_cast<int>(i);
    }
  }
  if (static_cast<int>(drivers.size()) >= kMaxUserDrivers) {
    impl_->result = grError;
    return grError;
  }
  drivers.push_back(InstalledDriver{upper, std::move(detect), nullptr});
  return kFirstUserDriver + static_cast<int>(drivers.size()) - 1;
}

int GraphicsDevice::RegisterDriverImage(const DriverImage& image) {
  const std::string upper = UpperCase(image.name);
  auto& drivers = impl_->drivers;
  for (size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == upper) {
      if (image.modes.empty() || (image.colors != 16 && image.colors != 256)) {
        impl_->result = grInvalidDriver;
        return grInvalidDriver;
      }
      drivers[i].image = &image;
      return kFirstUserDriver + static_cast<int>(i);
    }
  }
  impl_->result = grInvalidDriver;
  return grInvalidDriver;
}

int GraphicsDevice::RegisterFontImage(const FontImage& font) {
  if (font.number <= 0 || font.number >= kMaxFonts) {
    impl_->result = grInvalidFontNum;
    return grInvalidFontNum;
  }
  if (font.glyphs.size() != 256 || font.scale_num <= 0 || font.scale_den <= 0) {
    impl_->result = grInvalidFont;
    return grInvalidFont;
  }
  for (const StrokeGlyph& g : font.glyphs) {
    if (static_cast<size_t>(g.first) + g.count > font.points.size()) {
      impl_->result = grInvalidFont;
      return grInvalidFont;
    }
  }
  impl_->fonts[static_cast<size_t>(font.number)] = &font;
  return font.number;
}

void GraphicsDevice::DetectGraph(int& driver, int& mode) {
  // The emulated card is a VGA-compatible SuperVGA; its highest standard mode is 640x480.
  driver = kVga;
  mode = 2;
}

void GraphicsDevice::InitGraph(int& driver, int& mode, std::string_view /*driver_path*/) {
  Impl& d = *impl_;
  InstalledDriver* entry = nullptr;
  int chosen_mode = mode;
  int written_driver = driver;
  if (driver == kDetect) {
    for (size_t i = 0; i < d.drivers.size() && entry == nullptr; ++i) {
      if (!d.drivers[i].detect) continue;
      const int detected = d.drivers[i].detect();
      if (detected >= 0) {
        entry = &d.drivers[i];
        chosen_mode = detected;
        written_driver = kFirstUserDriver + static_cast<int>(i) - kDetectedOffset;
      }
    }
    if (entry == nullptr) {
      d.Close();
      d.result = grNotDetected;
      driver = grNotDetected;
      return;
    }
  } else {
    entry = d.DriverFor(driver);
    if (entry == nullptr) {
      d.Close();
      d.result = grInvalidDriver;
      return;
    }
  }
  if (entry->image == nullptr) {
    d.Close();
    d.result = grFileNotFound;
    return;
  }
  const DriverImage& image = *entry->image;
  if (chosen_mode < 0 || chosen_mode >= static_cast<int>(image.modes.size())) {
    d.Close();
    d.result = grInvalidMode;
    return;
  }
  DriverMode m = image.modes[static_cast<size_t>(chosen_mode)];
  if (m == kNativeDriverMode) {
    const std::optional<DisplaySize> native = d.card.NativeSize();
    if (!native) {
      d.Close();
      d.result = grInvalidMode;
      return;
    }
    m = DriverMode{native->width, native->height};
  }
  std::string error;
  Surface* surface = d.card.SetGraphicsMode(m.width, m.height, &error);
  if (surface == nullptr) {
    d.surface = nullptr;
    d.driver = nullptr;
    d.card_error = error;
    d.result = grNotDetected;
    return;
  }
  d.card_error.clear();
  d.surface = surface;
  d.driver = &image;
  d.color_mask = image.colors == 256 ? 255 : 15;
  d.ResetState(image, m);
  d.LoadDefaultPalette();
  surface->Touch();
  driver = written_driver;
  mode = chosen_mode;
  d.result = grOk;
}

int GraphicsDevice::GraphResult() {
  const int r = impl_->result;
  impl_->result = grOk;
  return r;
}

std::string GraphicsDevice::GraphErrorMsg(int code) const {
  for (const ErrorText& e : kErrorTexts) {
    if (e.code != code) continue;
    std::string text = e.text;
    if (code == grNotDetected && !impl_->card_error.empty()) {
      text += " (" + impl_->card_error + ")";
    }
    return text;
  }
  return "Graphics error #" + std::to_string(code);
}

const std::string& GraphicsDevice::CardRefusal() const { return impl_->card_error; }

void GraphicsDevice::CloseGraph() { impl_->Close(); }

bool GraphicsDevice::IsGraphicsOpen() const { return impl_->open(); }

int GraphicsDevice::GetMaxX() const { return impl_->MaxX(); }
int GraphicsDevice::GetMaxY() const { return impl_->MaxY(); }
int GraphicsDevice::GetMaxColor() const { return impl_->open() ? impl_->color_mask : 0; }

void GraphicsDevice::SetAspectRatio(int xasp, int yasp) {
  if (xasp <= 0 || yasp <= 0) return;
  impl_->st.xasp = xasp;
  impl_->st.yasp = yasp;
}

void GraphicsDevice::GetAspectRatio(int& xasp, int& yasp) const {
  xasp = impl_->st.xasp;
  yasp = impl_->st.yasp;
}

// ---------------------------------------------------------------------------------------------
// Viewports.

void GraphicsDevice::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  Impl& d = *impl_;
  if (!d.open()) return;
  if (x1 < 0 || y1 < 0 || x2 > d.MaxX() || y2 > d.MaxY() || x1 > x2 || y1 > y2) {
    d.result = grError;
    return;
  }
  d.st.view = ViewPortType{x1, y1, x2, y2, clip};
  d.st.cp_x = 0;
  d.st.cp_y = 0;
}

ViewPortType GraphicsDevice::GetViewSettings() const { return impl_->st.view; }

void GraphicsDevice::ClearViewPort() {
  Impl& d = *impl_;
  if (!d.open()) return;
  const ViewPortType& v = d.st.view;
  FillBrush black{kFillPatterns[1], 0};
  Canvas canvas(*d.surface,
                ClipRect{std::max(0, v.x1), std::max(0, v.y1), std::min(d.MaxX(), v.x2),
                         std::min(d.MaxY(), v.y2)},
                d.color_mask);
  canvas.FillRect(v.x1, v.y1, v.x2, v.y2, black);
  d.st.cp_x = 0;
  d.st.cp_y = 0;
  d.surface->Touch();
  if (d.text_observer != nullptr) d.text_observer->Covered(v.x1, v.y1, v.x2, v.y2);
}

void GraphicsDevice::ClearDevice() {
  Impl& d = *impl_;
  if (!d.open()) return;
  std::fill(d.surface->pixels().begin(), d.surface->pixels().end(), uint8_t{0});
  d.st.cp_x = 0;
  d.st.cp_y = 0;
  d.surface->Touch();
  if (d.text_observer != nullptr) d.text_observer->Covered(0, 0, d.MaxX(), d.MaxY());
}

// ---------------------------------------------------------------------------------------------
// Drawing state.

void GraphicsDevice::SetColor(int color) { impl_->st.color = color & impl_->color_mask; }
int GraphicsDevice::GetColor() const { return impl_->st.color; }
void GraphicsDevice::SetBkColor(int color) { impl_->st.bk_color = color & impl_->color_mask; }

void GraphicsDevice::SetLineStyle(int line_style, uint16_t pattern, int thickness) {
  Impl& d = *impl_;
  if (line_style < 0 || line_style > kUserLine || (thickness != 1 && thickness != 3)) {
    d.result = grError;
    return;
  }
  d.st.line.line_style = line_style;
  d.st.line.pattern =
      line_style == kUserLine ? pattern : kLinePatterns[static_cast<size_t>(line_style)];
  d.st.line.thickness = thickness;
}

LineSettingsType GraphicsDevice::GetLineSettings() const { return impl_->st.line; }

void GraphicsDevice::SetWriteMode(int mode) {
  impl_->st.write_mode = (mode & 1) ? WriteMode::kXor : WriteMode::kCopy;
}

void GraphicsDevice::SetFillStyle(int pattern, int color) {
  Impl& d = *impl_;
  if (pattern < 0 || pattern > kUserFill) {
    d.result = grError;
    return;
  }
  d.st.fill.pattern = pattern;
  d.st.fill.color = color & d.color_mask;
}

void GraphicsDevice::SetFillPattern(const FillPatternType& pattern, int color) {
  impl_->st.user_pattern = pattern;
  impl_->st.fill.pattern = kUserFill;
  impl_->st.fill.color = color & impl_->color_mask;
}

FillSettingsType GraphicsDevice::GetFillSettings() const { return impl_->st.fill; }
FillPatternType GraphicsDevice::GetFillPattern() const { return impl_->st.user_pattern; }

// ---------------------------------------------------------------------------------------------
// Primitives.

void GraphicsDevice::PutPixel(int x, int y, int color) {
  Impl& d = *impl_;
  if (!d.open()) return;
  d.MakeCanvas().Plot(d.Ax(x), d.Ay(y), d.Color(color), d.st.write_mode);
  d.surface->Touch();
}

int GraphicsDevice::GetPixel(int x, int y) const {
  const Impl& d = *impl_;
  if (!d.open()) return 0;
  const int ax = d.Ax(x);
  const int ay = d.Ay(y);
  if (ax < 0 || ay < 0 || ax > d.MaxX() || ay > d.MaxY()) return 0;
  return d.surface->At(ax, ay);
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  d.MakeCanvas().Line(d.Ax(x1), d.Ay(y1), d.Ax(x2), d.Ay(y2), d.LinePen());
  d.surface->Touch();
}

void GraphicsDevice::LineTo(int x, int y) {
  Line(impl_->st.cp_x, impl_->st.cp_y, x, y);
  impl_->st.cp_x = x;
  impl_->st.cp_y = y;
}

void GraphicsDevice::Rectangle(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Canvas canvas = d.MakeCanvas();
  const Pen pen = d.LinePen();
  const int ax1 = d.Ax(x1), ay1 = d.Ay(y1), ax2 = d.Ax(x2), ay2 = d.Ay(y2);
  // Each outline pixel once, so an XOR rectangle drawn twice leaves no trace at its corners.
  // Thick sides overlap at the corners instead of leaving notches.
  const int ext = pen.thickness >= 3 ? 1 : 0;
  canvas.Line(ax1 - ext, ay1, ax2 + ext, ay1, pen);
  if (ay2 != ay1) canvas.Line(ax1 - ext, ay2, ax2 + ext, ay2, pen);
  if (ay2 - ay1 >= 2) {
    canvas.Line(ax1, ay1 + 1, ax1, ay2 - 1, pen);
    if (ax2 != ax1) canvas.Line(ax2, ay1 + 1, ax2, ay2 - 1, pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::Circle(int x, int y, int radius) {
  Impl& d = *impl_;
  if (!d.open()) return;
  const int ry = d.VerticalRadius(radius);
  Pen pen = d.LinePen();
  pen.pattern = 0xFFFF;  // circles are always solid; only the thickness applies
  d.MakeCanvas().Ellipse(d.Ax(x), d.Ay(y), radius, ry, pen);
  d.surface->Touch();
}

void GraphicsDevice::Arc(int x, int y, int start_angle, int end_angle, int radius) {
  Impl& d = *impl_;
  if (!d.open()) return;
  const int ry = d.VerticalRadius(radius);
  d.MakeCanvas().EllipseArc(d.Ax(x), d.Ay(y), radius, ry, start_angle, end_angle, d.LinePen());
  d.surface->Touch();
}

void GraphicsDevice::DrawPoly(std::span<const PointType> points) {
  Impl& d = *impl_;
  if (!d.open() || points.empty()) return;
  Canvas canvas = d.MakeCanvas();
  const Pen pen = d.LinePen();
  if (points.size() == 1) {
    canvas.Line(d.Ax(points[0].x), d.Ay(points[0].y), d.Ax(points[0].x), d.Ay(points[0].y), pen);
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    canvas.Line(d.Ax(points[i].x), d.Ay(points[i].y), d.Ax(points[i + 1].x), d.Ay(points[i + 1].y),
                pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::FillPoly(std::span<const PointType> points) {
  Impl& d = *impl_;
  if (!d.open() || points.empty()) return;
  std::vector<PointType> closed(points.begin(), points.end());
  for (PointType& p : closed) {
    p.x = d.Ax(p.x);
    p.y = d.Ay(p.y);
  }
  Canvas canvas = d.MakeCanvas();
  canvas.FillPolygon(closed, d.Brush());
  if (closed.front().x != closed.back().x || closed.front().y != closed.back().y) {
    closed.push_back(closed.front());
  }
  const Pen pen = d.LinePen();
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    canvas.Line(closed[i].x, closed[i].y, closed[i + 1].x, closed[i + 1].y, pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::Bar(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  d.MakeCanvas().FillRect(d.Ax(x1), d.Ay(y1), d.Ax(x2), d.Ay(y2), d.Brush());
  d.surface->Touch();
  if (d.text_observer != nullptr) {
    d.text_observer->Covered(std::min(d.Ax(x1), d.Ax(x2)), std::min(d.Ay(y1), d.Ay(y2)),
                             std::max(d.Ax(x1), d.Ax(x2)), std::max(d.Ay(y1), d.Ay(y2)));
  }
}

// ---------------------------------------------------------------------------------------------
// Text.

void GraphicsDevice::SetTextStyle(int font, int direction, int char_size) {
  Impl& d = *impl_;
  if (font < 0 || font >= kMaxFonts) {
    d.result = grInvalidFontNum;
    return;
  }
  if (font != kDefaultFont && d.fonts[static_cast<size_t>(font)] == nullptr) {
    d.result = grFontNotFound;
    return;
  }
  d.st.text.font = font;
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
    DrawnText drawn{std::string(text), 0, 0, 0, 0, d.st.view};
    int box[4];
    d.Layout().Box(d.Ax(x), d.Ay(y), text, box);
    drawn.x1 = box[0], drawn.y1 = box[1], drawn.x2 = box[2], drawn.y2 = box[3];
    d.text_observer->Drawn(drawn);
  }
}

void GraphicsDevice::SetTextObserver(TextObserver* observer) { impl_->text_observer = observer; }

void GraphicsDevice::OutText(std::string_view text) {
  Impl& d = *impl_;
  OutTextXY(d.st.cp_x, d.st.cp_y, text);
  if (d.st.text.horiz != 0) return;
  const int w = TextWidth(text);
  if (d.st.text.direction == 1) {
    d.st.cp_y -= w;
  } else {
    d.st.cp_x += w;
  }
}

void GraphicsDevice::MoveTo(int x, int y) {
  impl_->st.cp_x = x;
  impl_->st.cp_y = y;
}

int GraphicsDevice::GetX() const { return impl_->st.cp_x; }
int GraphicsDevice::GetY() const { return impl_->st.cp_y; }

// ---------------------------------------------------------------------------------------------
// Images.

uint32_t GraphicsDevice::ImageSize(int x1, int y1, int x2, int y2) const {
  const int64_t w = std::abs(static_cast<int64_t>(x2) - x1) + 1;
  const int64_t h = std::abs(static_cast<int64_t>(y2) - y1) + 1;
  return static_cast<uint32_t>(4 + w * h);
}

void GraphicsDevice::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> bitmap) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1;
  const int h = y2 - y1 + 1;
  if (bitmap.size() < 4 || w > 65536 || h > 65536) return;
  bitmap[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  bitmap[1] = static_cast<uint8_t>(((w - 1) >> 8) & 0xFF);
  bitmap[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  bitmap[3] = static_cast<uint8_t>(((h - 1) >> 8) & 0xFF);
  size_t at = 4;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (at >= bitmap.size()) return;
      bitmap[at++] = static_cast<uint8_t>(GetPixel(x, y));
    }
  }
}

void GraphicsDevice::PutImage(int x, int y, std::span<const uint8_t> bitmap, int op) {
  Impl& d = *impl_;
  if (!d.open() || bitmap.size() < 4) return;
  const int w = (bitmap[0] | (bitmap[1] << 8)) + 1;
  const int h = (bitmap[2] | (bitmap[3] << 8)) + 1;
  const ClipRect clip = d.Clip();
  const int ax = d.Ax(x);
  const int ay = d.Ay(y);
  // Only whole rows the buffer really holds are drawn.
  const int rows = static_cast<int>(std::min<size_t>(h, (bitmap.size() - 4) / w));
  if (d.text_observer != nullptr && op == 0)
    d.text_observer->Covered(ax, ay, ax + w - 1, ay + rows - 1);
  const int x_from = std::max(ax, clip.x1);
  const int x_to = std::min(ax + w - 1, clip.x2);
  if (x_from > x_to) return;
  // A local copy: the rows are bytes, which may alias the device's own mask, and the compiler
  // would read it again for every pixel.
  const uint8_t mask = d.color_mask;
  for (int r = 0; r < rows; ++r) {
    const int sy = ay + r;
    if (sy < clip.y1 || sy > clip.y2) continue;
    const uint8_t* src = bitmap.data() + 4 + static_cast<size_t>(r) * w + (x_from - ax);
    uint8_t* dst = d.surface->Row(sy) + x_from;
    const int n = x_to - x_from + 1;
    switch (op) {
      case 1:  // XOR
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>((dst[i] ^ src[i]) & mask);
        break;
      case 2:  // OR
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>((dst[i] | src[i]) & mask);
        break;
      case 3:  // AND
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] & src[i] & mask);
        break;
      case 4:  // NOT: the inverted image
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(~src[i] & mask);
        break;
      default:  // 0: copy
        if (mask == 0xFF) {
          std::memmove(dst, src, static_cast<size_t>(n));
        } else {
          for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(src[i] & mask);
        }
        break;
    }
  }
  d.surface->Touch();
}

void GraphicsDevice::SetRGBPalette(int color, int red, int green, int blue) {
  impl_->card.SetDacRegister(color & 255, static_cast<uint8_t>(red & 63),
                             static_cast<uint8_t>(green & 63), static_cast<uint8_t>(blue & 63));
}

const Surface* GraphicsDevice::Frame() const { return impl_->surface; }

}  // namespace rastex
