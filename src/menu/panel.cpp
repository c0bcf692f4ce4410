#include "menu/panel.h"

#include <array>
#include <span>
#include <string>

#include "frame/layout.h"
#include "frame/screen.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

// Where a button's face sits: relative to the panel origin, or to the bottom-right corner of
// the screen (the two page arrows, which the information pages share).
enum class Anchor : uint8_t { kPanel, kScreenCorner };
enum class Face : uint8_t { kWide, kNarrow };  // w1 x h1, or S(0.7) x h1/2
enum class NameLabel : uint8_t { kNone, kResolution, kCommand, kToggle };

struct ButtonEntry {
  Anchor anchor;
  double x;  // layout units from the anchor (subtracted for the screen corner)
  double y;
  Face face;
  const char* key_label;
  uint16_t hot_key;
  NameLabel label_kind;
  const char* name_label;  // UTF-8
};

constexpr std::array<ButtonEntry, 20> kButtons = {{
    {Anchor::kPanel, 0, 0, Face::kWide, "", 0, NameLabel::kNone, ""},  // [0] unused
    {Anchor::kPanel, 0.5, 0.5, Face::kWide, "F1", 0x3B00, NameLabel::kResolution, "640x480"},
    {Anchor::kPanel, 2.0, 0.5, Face::kWide, "F2", 0x3C00, NameLabel::kResolution, "800x600"},
    {Anchor::kPanel, 3.5, 0.5, Face::kWide, "F3", 0x3D00, NameLabel::kResolution, "1024x768"},
    {Anchor::kPanel, 5.0, 0.5, Face::kWide, "F4", 0x3E00, NameLabel::kResolution, "1280x1024"},
    {Anchor::kPanel, 0.5, 2.0, Face::kWide, "F5", 0x3F00, NameLabel::kCommand, "Testbild"},
    {Anchor::kPanel, 0.5, 3.0, Face::kWide, "F6", 0x4000, NameLabel::kCommand, "Gitter"},
    {Anchor::kPanel, 0.5, 4.0, Face::kWide, "F7", 0x4100, NameLabel::kCommand, "Farbflächen"},
    {Anchor::kPanel, 0.5, 5.0, Face::kWide, "F8", 0x4200, NameLabel::kCommand, "Pumpbild"},
    {Anchor::kPanel, 0.5, 6.0, Face::kWide, "F9", 0x4300, NameLabel::kCommand, "Moirébild"},
    {Anchor::kPanel, 0.5, 7.0, Face::kWide, "F10", 0x4400, NameLabel::kCommand, "Text"},
    {Anchor::kPanel, 0.5, 8.0, Face::kWide, "F11", 0x8500, NameLabel::kCommand, "Info"},
    {Anchor::kPanel, 4.5, 1.9, Face::kNarrow, "AltT", 0x1400, NameLabel::kToggle, "mit Text"},
    {Anchor::kPanel, 4.5, 2.5, Face::kNarrow, "AltP", 0x1900, NameLabel::kToggle, "pos./neg."},
    {Anchor::kScreenCorner, 2.5, 1.0, Face::kNarrow, "<-", 0x4B00, NameLabel::kNone, ""},
    {Anchor::kScreenCorner, 1.6, 1.0, Face::kNarrow, "->", 0x4D00, NameLabel::kNone, ""},
    {Anchor::kPanel, 3.8, 8.0, Face::kWide, "X", 0x2D78, NameLabel::kCommand, "Ende"},
    {Anchor::kPanel, 4.5, 5.1, Face::kNarrow, "AltW", 0x1100, NameLabel::kToggle, "Mehr"},
    // Labelled with the display's size; only there while the display offers one.
    {Anchor::kPanel, 4.5, 3.0, Face::kWide, "F12", 0x8600, NameLabel::kResolution, ""},
    {Anchor::kPanel, 4.5, 6.1, Face::kNarrow, "AltM", 0x3200, NameLabel::kToggle, "Monitor"},
}};
constexpr int kLastCommand = static_cast<int>(kButtons.size()) - 1;

// The order DrawPanel draws in; the page arrows belong to the information pages.
constexpr std::array<int, 17> kPanelOrder = {1,  2,  3,  4,  5,  6,  7,  8, 9,
                                             10, 11, 12, 13, 16, 17, 18, 19};

// Character sizes that make each label fit its place.
constexpr std::array<CharSize, 3> kCommandLabelSizes = {{
    {ClassicSize::k640x480, 5, 9, 5, 9},
    {ClassicSize::k800x600, 3, 4, 3, 4},
    {ClassicSize::k1280x1024, 5, 4, 5, 4},
}};

// Whether the reference size is one of the two larger classic sizes.
bool LargeText(const Program& p) {
  return p.layout.reference == ClassicSize::k1024x768 ||
         p.layout.reference == ClassicSize::k1280x1024;
}

constexpr int kBevel = 2;
constexpr int kSolid = 0;
constexpr int kSolidFill = 1;

struct BevelColours {
  int face, inner_top_left, outer_top_left, inner_bottom_right, outer_bottom_right, label;
};
constexpr BevelColours kRaised = {kLightGrey, kWhite, kDarkGrey, kDarkGrey, kBlack, kBlack};
constexpr BevelColours kSunken = {kDarkGrey, kBlack, kBlack, kLightGrey, kWhite, kGreen};

int16_t S(const Program& p, double v) { return ScaleToPixels(p, v); }

void DrawResolutionLabel(Program& p, const MenuButton& b, std::string_view text) {
  p.gd.SetTextStyle(kSmallFont, 0, 4);
  SetScaledCharSize(p, 1, 1, 1, 1);
  if (LargeText(p)) SetScaledCharSize(p, 5, 3, 5, 3);
  // Centred both ways: DrawButton left the justification so.
  p.gd.OutTextXY(b.x + S(p, 0.5), b.y + S(p, 0.8), text);
}

void DrawNameLabel(Program& p, int i) {
  const MenuButton& b = p.menu.buttons[i];
  const std::string text = i == kCmdNative ? NativeSizeLabel(p) : Cp437(kButtons[i].name_label);
  switch (kButtons[i].label_kind) {
    case NameLabel::kResolution:
      DrawResolutionLabel(p, b, text);
      break;
    case NameLabel::kCommand:
      DrawCommandLabel(p, b, kButtons[i].name_label);
      break;
    case NameLabel::kToggle:
      DrawToggleLabel(p, b, kButtons[i].name_label);
      break;
    case NameLabel::kNone:
      break;
  }
}

}  // namespace

void LayoutButtons(Program& p, int ox, int oy) {
  for (int i = 1; i <= kLastCommand; ++i) {
    const ButtonEntry& entry = kButtons[i];
    const bool wide = entry.face == Face::kWide;
    MenuButton& b = p.menu.buttons[i];
    if (entry.anchor == Anchor::kPanel) {
      b = PlaceButton(p, ox, oy, entry.x, entry.y, wide, entry.key_label);
    } else {
      b = PlaceButton(p, 0, 0, 0, 0, wide, entry.key_label);
      b.x = static_cast<uint16_t>(p.layout.screen_max_x - S(p, entry.x));
      b.y = static_cast<uint16_t>(p.layout.screen_max_y - S(p, entry.y));
    }
  }
}

MenuButton PlaceButton(const Program& p, int ox, int oy, double x, double y, bool wide,
                       std::string_view key_label) {
  const int h1 = S(p, 0.5);
  MenuButton b;
  // Each term is scaled by itself; scaling the sum would give one pixel more.
  b.x = static_cast<uint16_t>(ox + S(p, x));
  b.y = static_cast<uint16_t>(oy + S(p, y));
  b.width = static_cast<uint16_t>(wide ? S(p, 1.0) : S(p, 0.7));
  b.height = static_cast<uint16_t>(wide ? h1 : h1 / 2);
  b.font = wide ? kDefaultFont : kSmallFont;
  b.size = static_cast<int16_t>(wide ? (LargeText(p) ? 2 : 1) : 4);
  b.key_label = std::string(key_label);
  b.selected = false;
  return b;
}

void DrawCommandLabel(Program& p, const MenuButton& b, std::string_view text) {
  p.gd.SetTextJustify(0, 1);
  SetScaledCharSize(p, 1, 1, 1, 1);
  ApplyCharSize(p, kCommandLabelSizes);
  p.gd.SetTextStyle(p.frame.complex_font_id, 0, 0);
  p.gd.OutTextXY(b.x + S(p, 1.3), b.y + S(p, 0.1), Cp437(text));
}

void DrawToggleLabel(Program& p, const MenuButton& b, std::string_view text) {
  p.gd.SetTextStyle(p.frame.complex_font_id, 0, 4);
  p.gd.SetTextJustify(0, 1);
  SetScaledCharSize(p, 1, 2, 1, 2);
  if (!LargeText(p)) SetScaledCharSize(p, 3, 8, 3, 8);
  p.gd.OutTextXY(b.x + S(p, 0.9), b.y + S(p, 0.1), Cp437(text));
}

void DrawButton(Program& p, const MenuButton& button) {
  const BevelColours& c = button.selected ? kSunken : kRaised;
  const int x = button.x, y = button.y, w = button.width, h = button.height;
  const int b = kBevel;
  p.gd.SetFillStyle(kSolidFill, c.face);
  p.gd.Bar(x, y, x + w, y + h);
  p.gd.SetLineStyle(kSolid, 0, 3);
  p.gd.SetColor(c.inner_top_left);
  p.gd.Line(x - b, y - b, x + w, y - b);
  p.gd.Line(x - b, y - b, x - b, y + h + b);
  p.gd.SetColor(c.outer_top_left);
  p.gd.Line(x - 2 * b, y - 2 * b, x + w + b, y - 2 * b);
  p.gd.Line(x - 2 * b, y - 2 * b, x - 2 * b, y + h + 2 * b);
  p.gd.SetColor(c.inner_bottom_right);
  p.gd.Line(x + w, y - b, x + w, y + h + b);
  p.gd.Line(x - b, y + h + b, x + w, y + h + b);
  p.gd.SetColor(c.outer_bottom_right);
  p.gd.Line(x + w + b, y - 2 * b, x + w + b, y + h + 2 * b);
  p.gd.Line(x - 2 * b, y + h + 2 * b, x + w + b, y + h + 2 * b);
  p.gd.SetColor(c.label);
  SetScaledTextStyle(p, button.font, button.size);
  p.gd.SetTextJustify(1, 1);
  p.gd.OutTextXY(x + w / 2, y + h / 2, button.key_label);
  // The name labels are drawn in black and rely on this.
  p.gd.SetColor(kBlack);
}

void DrawPanel(Program& p) {
  for (int i : kPanelOrder) {
    if (i == kCmdNative && !NativeOffered(p)) continue;
    DrawButton(p, p.menu.buttons[i]);
    DrawNameLabel(p, i);
  }
}

void DrawMenu(Program& p) {
  DrawMenuBox(p);
  DrawPanel(p);
}

void DrawMenuBox(Program& p) {
  const Units u(p);
  TitledBox(p, u.C(5.0), u.M(1.0), u.C(12.0), u.M(10.5), Cp437("Auflösung"));
}

void LayoutMenuButtons(Program& p) {
  const Units u(p);
  LayoutButtons(p, u.C(5.0), u.M(1.5));
}

bool NativeOffered(const Program& p) { return p.frame.native_width > 0; }

std::string NativeSizeLabel(const Program& p) {
  return std::to_string(p.frame.native_width) + "x" + std::to_string(p.frame.native_height);
}

bool PointInButton(int x, int y, const MenuButton& button) {
  // Unsigned, as the driver's coordinates are: a negative position lies far outside.
  const auto ux = static_cast<uint16_t>(x);
  const auto uy = static_cast<uint16_t>(y);
  return button.x <= ux && ux <= button.x + button.width && button.y <= uy &&
         uy <= button.y + button.height;
}

std::vector<ButtonPlace> ButtonPlaces(const Program& p) {
  std::vector<ButtonPlace> places;
  for (int i = 1; i <= kLastCommand; ++i) {
    const MenuButton& b = p.menu.buttons[i];
    if (b.width == 0 || (i == kCmdNative && !NativeOffered(p))) continue;
    places.push_back({kButtons[i].key_label, b.x, b.y, b.x + b.width, b.y + b.height});
  }
  return places;
}

int HitTest(const Program& p, const InputEvent& event) {
  int result = kCmdNone;
  for (int i = 1; i <= kLastCommand; ++i) {
    if (i == kCmdNative && !NativeOffered(p)) continue;
    const bool clicked = event.buttons != 0 && PointInButton(event.x, event.y, p.menu.buttons[i]);
    if (clicked || event.key == kButtons[i].hot_key) result = i;  // the last match wins
  }
  return result;
}

}  // namespace rastex
