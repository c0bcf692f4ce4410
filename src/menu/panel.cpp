/*
 * Places, draws and hit-tests the buttons of the menu and of panels in its style.
 * LayoutMenuButtons turns the rows of MenuEntries() into pixels through PlaceButton and stores
 * them in menu.buttons under each row's command; DrawPanel, ButtonPlaces and HitTest read those
 * rectangles, so the layout has to run first, and again when the layout values change. Drawing
 * works through the device's current colour, font and justification, which makes the order of the
 * calls matter. Sub-panels call PlaceButton, DrawButton and DrawNameLabel with plans of their own.
 */
#include "menu/panel.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "frame/layout.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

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

// In pixels, not layout units, so the bevel keeps its thickness at every screen size.
constexpr int kBevel = 2;
constexpr int kSolid = 0;
constexpr int kSolidFill = 1;

struct BevelColours {
  int face, inner_top_left, outer_top_left, inner_bottom_right, outer_bottom_right, label;
};
constexpr BevelColours kRaised = {kLightGrey, kWhite, kDarkGrey, kDarkGrey, kBlack, kBlack};
// For a selected button: the black edges are at the top left and the light ones at the bottom
// right, which makes it look pressed in.
constexpr BevelColours kSunken = {kDarkGrey, kBlack, kBlack, kLightGrey, kWhite, kGreen};

int16_t S(const Program& p, double v) { return ScaleToPixels(p, v); }

// The resolution labels' sizes on the larger screens, the classic one first; elsewhere than at
// the classic sizes the first that leaves a letter's width between the widest label and its
// neighbour, 1.5 units further on.
struct Factor {
  int mult, div;
};
constexpr std::array<Factor, 4> kLargeLabelFactors = {{{5, 3}, {3, 2}, {4, 3}, {1, 1}}};
constexpr const char* kWidestResolution = "1280x1024";
constexpr const char* kLetter = "M";
constexpr double kResolutionSpacing = 1.5;
constexpr double kResolutionLabelY = 0.8;

// Leaves the small font set at the one size all resolution labels share. A classic layout with
// large text takes the first factor, 5/3, without measuring. Other large layouts try the factors
// in falling order, and if none fits, the last one, 1/1, stays in force.
void SetResolutionLabelSize(Program& p) {
  p.gd.SetTextStyle(kSmallFont, 0, 4);
  SetScaledCharSize(p, 1, 1, 1, 1);
  if (!LargeText(p)) return;
  for (const Factor f : kLargeLabelFactors) {
    SetScaledCharSize(p, f.mult, f.div, f.mult, f.div);
    if (p.layout.classic != ClassicSize::kNone) return;
    // Measured at the factor just set, so the gap shrinks along with the label. If 1.5 units are
    // 120 pixels and the M is 12 wide, a label of up to 108 pixels fits.
    const int room = S(p, kResolutionSpacing) - p.gd.TextWidth(kLetter);
    if (p.gd.TextWidth(kWidestResolution) <= room) return;
  }
}

void DrawResolutionLabelAt(Program& p, int x, int y, std::string_view text) {
  SetResolutionLabelSize(p);
  // Centred both ways: DrawButton left the justification so.
  p.gd.OutTextXY(x, y, Cp437(text));
}

void DrawResolutionLabel(Program& p, const MenuButton& b, std::string_view text) {
  DrawResolutionLabelAt(p, b.x + S(p, 0.5), b.y + S(p, kResolutionLabelY), text);
}

void SetCommandLabelSize(Program& p) {
  // Replaces whatever size an earlier label left; kCommandLabelSizes has no row for 1024x768.
  SetScaledCharSize(p, 1, 1, 1, 1);
  ApplyCharSize(p, kCommandLabelSizes);
  p.gd.SetTextStyle(p.frame.complex_font_id, 0, 0);
}

// The name beside a wide button, or the smaller one beside a narrow button.
void DrawCommandLabel(Program& p, const MenuButton& b, std::string_view text) {
  p.gd.SetTextJustify(0, 1);
  SetCommandLabelSize(p);
  // The text starts at this x. NativeLabelCentre repeats the 1.3 to find where the label ends, so
  // the two have to change together.
  p.gd.OutTextXY(b.x + S(p, 1.3), b.y + S(p, 0.1), Cp437(text));
}

void DrawToggleLabel(Program& p, const MenuButton& b, std::string_view text) {
  p.gd.SetTextStyle(p.frame.complex_font_id, 0, 4);
  p.gd.SetTextJustify(0, 1);
  SetScaledCharSize(p, 1, 2, 1, 2);
  if (!LargeText(p)) SetScaledCharSize(p, 3, 8, 3, 8);
  p.gd.OutTextXY(b.x + S(p, 0.9), b.y + S(p, 0.1), Cp437(text));
}

bool IsNativeRow(const MenuEntry& e) {
  return e.resolution && IsNative(ResolutionOf(*e.resolution));
}

// A native-size row is there only while the display offers its size.
bool Offered(const Program& p, const MenuEntry& e) {
  return !e.resolution || !IsNative(ResolutionOf(*e.resolution)) || NativeOffered(p);
}

// The native row is named after the display's current size, every other row by its catalogue text.
std::string NameOf(const Program& p, const MenuEntry& e) {
  if (IsNativeRow(e)) return NativeSizeLabel(p);
  return std::string(Tr(p, e.button.name));
}

// The display's size under F12, centred under it, or further right where a command's label
// runs in below it ("Farbflächen"): a letter's width clear of that label.
int NativeLabelCentre(Program& p, const MenuState& menu, const MenuEntry& native,
                      std::string_view text) {
  const MenuButton& b = menu.buttons[native.command];
  const double row = native.button.y + kResolutionLabelY;
  int clear_of = 0;
  // TextWidth measures in the current style, so the command size must be in force for this loop
  // and the resolution size for the measurements after it.
  SetCommandLabelSize(p);
  for (const MenuEntry& e : MenuEntries()) {
    if (e.button.label_kind != NameLabel::kCommand || e.button.anchor != Anchor::kPanel) continue;
    // Only labels less than half a unit from the native label's line can collide with it. A native
    // row at y = 6.0 has its label at 6.8, so rows strictly between 6.3 and 7.3 count.
    if (e.button.y <= row - 0.5 || e.button.y >= row + 0.5) continue;
    const MenuButton& c = menu.buttons[e.command];
    clear_of = std::max(clear_of, c.x + S(p, 1.3) + p.gd.TextWidth(Cp437(NameOf(p, e))));
  }
  SetResolutionLabelSize(p);
  const int half = p.gd.TextWidth(Cp437(text)) / 2;
  // The text is centred on the result, so half its width is added to the edge it must clear. With
  // clear_of 200, an M of 8 and a text 81 wide, half is 40 and the centre at least 249; the 1
  // makes up for halving an odd width.
  return std::max(b.x + S(p, 0.5), clear_of + p.gd.TextWidth(kLetter) + half + 1);
}

}  // namespace

PanelOrigin OriginOf(const Program& p, const PanelBox& box) {
  const Units u(p);
  // Half a unit below the top edge, which DrawPanelBox puts at 1.0.
  return {u.C(box.left), u.M(1.5)};
}

void DrawPanelBox(Program& p, const PanelBox& box, std::string_view title) {
  const Units u(p);
  TitledBox(p, u.C(box.left), u.M(1.0), u.C(box.right), u.M(box.bottom), Cp437(title));
}

MenuButton PlaceButton(const Program& p, PanelOrigin origin, const ButtonPlan& plan) {
  const bool wide = plan.face == Face::kWide;
  const int h1 = S(p, 0.5);
  MenuButton b;
  if (plan.anchor == Anchor::kPanel) {
    // Each term is scaled by itself; scaling the sum would give one pixel more.
    b.x = static_cast<uint16_t>(origin.x + S(p, plan.x));
    b.y = static_cast<uint16_t>(origin.y + S(p, plan.y));
  } else {
    // Here the plan's x and y count left and up from the bottom right corner of the screen, and
    // the panel's origin plays no part.
    b.x = static_cast<uint16_t>(p.layout.screen_max_x - S(p, plan.x));
    b.y = static_cast<uint16_t>(p.layout.screen_max_y - S(p, plan.y));
  }
  b.width = static_cast<uint16_t>(wide ? S(p, 1.0) : S(p, 0.7));
  // Integer division: a wide height of 25 pixels gives a narrow one of 12.
  b.height = static_cast<uint16_t>(wide ? h1 : h1 / 2);
  b.font = wide ? kDefaultFont : kSmallFont;
  b.size = static_cast<int16_t>(wide ? (LargeText(p) ? 2 : 1) : 4);
  b.key_label = plan.key_label;
  b.selected = false;
  return b;
}

// A resolution label uses the justification in force and so needs a DrawButton before it; the
// other kinds set their own. None of them sets the colour.
void DrawNameLabel(Program& p, const MenuButton& b, NameLabel kind, std::string_view text) {
  switch (kind) {
    case NameLabel::kResolution:
      DrawResolutionLabel(p, b, text);
      break;
    case NameLabel::kCommand:
      DrawCommandLabel(p, b, text);
      break;
    case NameLabel::kToggle:
      DrawToggleLabel(p, b, text);
      break;
    case NameLabel::kNone:
      break;
  }
}

void DrawButton(Program& p, const MenuButton& button) {
  const BevelColours& c = button.selected ? kSunken : kRaised;
  const int x = button.x, y = button.y, w = button.width, h = button.height;
  const int b = kBevel;
  p.gd.SetFillStyle(kSolidFill, c.face);
  p.gd.Bar(x, y, x + w, y + h);
  p.gd.SetLineStyle(kSolid, 0, 3);
  p.gd.SetColor(c.inner_top_left);
  // The left and top lines lie outside the face, but the inner right line runs on its edge. With x
  // = 100 and w = 40 the vertical lines stand at 98 and 96 on the left and at 140 and 142 on the
  // right.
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

void DrawPanel(Program& p, const MenuState& menu) {
  for (const MenuEntry& e : MenuEntries()) {
    // Buttons anchored to the screen instead of the panel are not drawn here, though they are laid
    // out and can be hit.
    if (e.button.anchor != Anchor::kPanel || !Offered(p, e)) continue;
    const MenuButton& b = menu.buttons[e.command];
    DrawButton(p, b);
    if (IsNativeRow(e)) {
      const std::string text = NameOf(p, e);
      // Measuring changes the font and size that DrawButton left; DrawResolutionLabelAt sets its
      // own again before drawing.
      const int x = NativeLabelCentre(p, menu, e, text);
      p.gd.SetTextJustify(1, 1);
      DrawResolutionLabelAt(p, x, b.y + S(p, kResolutionLabelY), text);
    } else {
      DrawNameLabel(p, b, e.button.label_kind, NameOf(p, e));
    }
  }
}

void DrawMenu(Program& p, const MenuState& menu) {
  DrawMenuBox(p);
  DrawPanel(p, menu);
}

void DrawMenuBox(Program& p) { DrawPanelBox(p, kMenuBox, Tr(p, "Auflösung")); }

// Places rows that are not offered as well, so their rectangles are ready if the display's size
// becomes available. PlaceButton returns buttons unselected, so the mark of the current resolution
// has to be set after this call.
void LayoutMenuButtons(const Program& p, MenuState& menu) {
  const PanelOrigin origin = OriginOf(p, kMenuBox);
  for (const MenuEntry& e : MenuEntries()) {
    menu.buttons[e.command] = PlaceButton(p, origin, e.button);
  }
}

bool NativeOffered(const Program& p) { return p.frame.native_width > 0; }

std::string NativeSizeLabel(const Program& p) {
  return std::to_string(p.frame.native_width) + "x" + std::to_string(p.frame.native_height);
}

bool PointInButton(int x, int y, const MenuButton& button) {
  // Unsigned, as the driver's coordinates are: a negative position lies far outside.
  const auto ux = static_cast<uint16_t>(x);
  const auto uy = static_cast<uint16_t>(y);
  // The sums are computed as int, so they do not wrap at 16 bits. Both ends count: x = 100 with
  // width 40 covers 100 to 140, which is 41 columns.
  return button.x <= ux && ux <= button.x + button.width && button.y <= uy &&
         uy <= button.y + button.height;
}

std::vector<ButtonPlace> ButtonPlaces(const Program& p, const MenuState& menu) {
  std::vector<ButtonPlace> places;
  for (const MenuEntry& e : MenuEntries()) {
    const MenuButton& b = menu.buttons[e.command];
    // A width of 0 stands for a button that has not been laid out yet.
    if (b.width == 0 || !Offered(p, e)) continue;
    places.push_back({e.button.key_label, b.x, b.y, b.x + b.width, b.y + b.height});
  }
  return places;
}

int HitTest(const Program& p, const MenuState& menu, const InputEvent& event) {
  int result = kCmdNone;
  for (const MenuEntry& e : MenuEntries()) {
    // A size that is not offered reacts to neither its button nor its key.
    if (!Offered(p, e)) continue;
    const bool clicked =
        event.buttons != 0 && PointInButton(event.x, event.y, menu.buttons[e.command]);
    // The key is compared even while a mouse button is down, so a later row's key can override an
    // earlier row's click.
    if (clicked || event.key == e.button.hot_key) result = e.command;  // the last match wins
  }
  return result;
}

}  // namespace rastex
