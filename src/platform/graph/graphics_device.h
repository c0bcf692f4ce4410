// The graphics library: a classic device-style API (viewports, colours, line and fill styles,
// stroked and bitmap text, images) drawing into the video card's 8-bit frame.
//
// Operations carry their library names so a reader can find them. Coordinates are relative to
// the current viewport; every pixel write goes through one path that clips to the viewport and
// applies the write mode. Text strings are CP437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/video/video_card.h"

namespace rastex {

// Result codes of GraphResult.
enum GraphResultCode : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

// Driver numbers of DetectGraph / InitGraph.
enum GraphDriver : int { kDetect = 0, kCga = 1, kMcga = 2, kEga = 3, kVga = 9 };

// Fonts by number: 0 is the 8x8 bitmap font; stroked fonts get their numbers at registration.
inline constexpr int kDefaultFont = 0;
inline constexpr int kSmallFont = 2;

struct PointType {
  int x = 0;
  int y = 0;
};

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
  bool operator==(const ViewPortType&) const = default;
};

struct FillSettingsType {
  int pattern = 1;  // fill style number; 12 for a user pattern
  int color = 0;
  bool operator==(const FillSettingsType&) const = default;
};

struct TextSettingsType {
  int font = 0;
  int direction = 0;
  int char_size = 1;
  int horiz = 0;  // 0 left, 1 centre, 2 right
  int vert = 2;   // 0 bottom, 1 centre, 2 top
  bool operator==(const TextSettingsType&) const = default;
};

struct LineSettingsType {
  int line_style = 0;  // 0 solid, 1 dotted, 4 user
  uint16_t pattern = 0;
  int thickness = 1;
  bool operator==(const LineSettingsType&) const = default;
};

using FillPatternType = std::array<uint8_t, 8>;

// A text as drawn: where its box fell on the screen (absolute, corners included) and the
// viewport it was drawn in. For checks of a screen's layout (nothing draws with it).
// The factors of SetUserCharSize.
struct UserCharSize {
  int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
  bool operator==(const UserCharSize&) const = default;
};

// The settings a screen draws with: what SetViewPort, SetColor, SetBkColor, SetLineStyle,
// SetWriteMode, SetFillStyle or SetFillPattern, SetTextStyle, SetTextJustify and
// SetUserCharSize set. The current position and the aspect ratio are not part of them.
struct DrawingSettings {
  ViewPortType view;
  int color = 0;
  int bk_color = 0;
  LineSettingsType line;
  int write_mode = 0;  // 0 copy, 1 XOR
  FillSettingsType fill;
  FillPatternType user_pattern{};
  TextSettingsType text;
  UserCharSize user_size;
  bool operator==(const DrawingSettings&) const = default;
};

struct DrawnText {
  std::string cp437;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ViewPortType viewport;
};
// Told of every text drawn and of every rectangle painted over whole (ClearDevice,
// ClearViewPort, Bar, PutImage in copy mode; absolute, before clipping), so it knows which
// texts the screen still shows.
class TextObserver {
 public:
  virtual ~TextObserver() = default;
  virtual void Drawn(const DrawnText& text) = 0;
  virtual void Covered(int x1, int y1, int x2, int y2) = 0;
};

// A stroked font as linked into the program: built at build time from Hershey data.
struct FontImage;
// A driver as linked into the program: its internal name and mode table.
struct DriverImage;

// The resources linked into every rastex executable.
const FontImage& LinkedComplexFont();
const FontImage& LinkedSmallFont();
const FontImage& LinkedBoldFont();
const DriverImage& LinkedSvga256Driver();  // internal name "SVGA256M"
const DriverImage& LinkedSvga16Driver();   // internal name "SVGA16M"

class GraphicsDevice {
 public:
  explicit GraphicsDevice(VideoCard& card);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // Drivers, fonts, mode setting.
  int InstallUserDriver(std::string_view name, std::function<int()> detect);
  int RegisterDriverImage(const DriverImage& image);
  int RegisterFontImage(const FontImage& font);
  void DetectGraph(int& driver, int& mode);
  void InitGraph(int& driver, int& mode, std::string_view driver_path);
  int GraphResult();  // returns the last result and resets it to grOk
  // The message for a result code. A member, not static: when the video card refused a mode,
  // the message for that failure carries the card's own explanation.
  std::string GraphErrorMsg(int code) const;
  // The video card's own words for why it refused the last mode; empty after a mode it took.
  const std::string& CardRefusal() const;
  void CloseGraph();
  bool IsGraphicsOpen() const;

  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxColor() const;
  void SetAspectRatio(int xasp, int yasp);
  void GetAspectRatio(int& xasp, int& yasp) const;

  // Viewports.
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  ViewPortType GetViewSettings() const;
  void ClearViewPort();
  void ClearDevice();

  // Drawing state.
  void SetColor(int color);
  int GetColor() const;
  void SetBkColor(int color);
  void SetLineStyle(int line_style, uint16_t pattern, int thickness);
  LineSettingsType GetLineSettings() const;
  void SetWriteMode(int mode);  // 0 copy, 1 XOR
  void SetFillStyle(int pattern, int color);
  void SetFillPattern(const FillPatternType& pattern, int color);
  FillSettingsType GetFillSettings() const;
  FillPatternType GetFillPattern() const;
  // All of them at once (see DrawingStateScope). Putting settings back takes them as they were
  // read, without checks, without moving the current position, also on a device closed since.
  DrawingSettings GetDrawingSettings() const;
  void PutDrawingSettings(const DrawingSettings& settings);

  // Primitives.
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Circle(int x, int y, int radius);
  void Arc(int x, int y, int start_angle, int end_angle, int radius);
  void FillPoly(std::span<const PointType> points);
  void DrawPoly(std::span<const PointType> points);
  void Bar(int x1, int y1, int x2, int y2);

  // Text.
  void SetTextStyle(int font, int direction, int char_size);
  void SetTextJustify(int horiz, int vert);
  void SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y);
  TextSettingsType GetTextSettings() const;
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  void OutTextXY(int x, int y, std::string_view text);
  void OutText(std::string_view text);
  // Tells `observer` (nullptr: nobody) of texts and clears from now on.
  void SetTextObserver(TextObserver* observer);
  void MoveTo(int x, int y);
  int GetX() const;
  int GetY() const;

  // Images: a 4-byte header (width - 1, height - 1 as 16-bit little-endian words), then one
  // byte per pixel, row by row.
  uint32_t ImageSize(int x1, int y1, int x2, int y2) const;
  void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> bitmap) const;
  void PutImage(int x, int y, std::span<const uint8_t> bitmap, int op);

  void SetRGBPalette(int color, int red, int green, int blue);

  // The frame being drawn (empty when graphics is closed).
  const Surface* Frame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rastex
