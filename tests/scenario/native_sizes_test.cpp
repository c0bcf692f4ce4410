// Every screen at the display's own size: one table of today's panel sizes, each checked for
// what a person judging a monitor relies on (even grid to the edges, frame on the edges, round
// circles, fields inside the screen and apart, text inside its window, buttons where they are
// drawn).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/graphics_setup.h"
#include "frame/layout.h"
#include "frame/screen.h"
#include "info/info_pages.h"
#include "info/mode_list.h"
#include "menu/panel.h"
#include "patterns/colour_fields.h"
#include "patterns/detail_fields.h"
#include "patterns/grid.h"
#include "patterns/test_card.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::NativeDisplay;
using testing::ProgramRig;

// Draws the program's screens at a range of display sizes and measures the pixels and field
// rectangles that result, so no reference pictures are needed. The parameterised fixture opens a
// rig in native mode for each size, and its tests clear the frame, call one drawing routine and
// hand the outcome to helpers that judge spacing, roundness, containment or overlap. The
// NativeMode tests at the end cover how that mode is reached, labelled and listed, partly through
// whole scripted runs.
struct PanelSize {
  int width, height;
};

// Besides common 16:9 sizes the table holds awkward ones: 1366 is no multiple of 8, 1080x1920 is
// higher than wide, 2560x1080 and 3440x1440 are very wide, and 800x480 has little height. Every
// entry runs through each TEST_P below.
const PanelSize kPanelSizes[] = {
    {1920, 1080}, {2560, 1440}, {3840, 2160}, {1366, 768}, {1920, 1200}, {2560, 1080},
    {3440, 1440}, {1080, 1920}, {1024, 600},  {800, 480},  {7680, 4320},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// a size entered twice in the table would clash.
std::string SizeName(const ::testing::TestParamInfo<PanelSize>& info) {
  return std::to_string(info.param.width) + "_" + std::to_string(info.param.height);
}

class NativeSize : public ::testing::TestWithParam<PanelSize> {
 protected:
  // GetParam() can already be used here because GoogleTest sets the parameter before it constructs
  // the fixture. The menu is opened in native mode so that the layout read by mx() and my()
  // belongs to the tested size.
  NativeSize() : rig_("", NativeDisplay(GetParam().width, GetParam().height)) {
    rig_.OpenMenu(kNativeMode);
  }

  Program& p() { return rig_.p; }
  const Surface& frame() { return *rig_.gd.Frame(); }
  // The largest valid coordinate, not the width: 1919 on a screen 1920 wide.
  int mx() const { return rig_.p.layout.screen_max_x; }
  int my() const { return rig_.p.layout.screen_max_y; }
  int At(int x, int y) { return frame().At(x, y); }
  void Clear() {
    // A drawing routine may leave its own window as the viewport, as DrawInfoPage does, so the
    // full screen is restored before clearing and before the next drawing.
    FullViewport(p());
    rig_.gd.ClearDevice();
  }

  ProgramRig rig_;
};

TEST_P(NativeSize, OpensAtTheDisplaysSize) {
  EXPECT_EQ(mx() + 1, GetParam().width);
  EXPECT_EQ(my() + 1, GetParam().height);
  EXPECT_EQ(p().frame.native_width, GetParam().width);
}

// Lit positions along a row (or a column) between the frame lines.
std::vector<int> LitAlong(const Surface& f, bool row, int at, int to) {
  std::vector<int> lit;
  // Starts and stops two pixels inside the edges so that the frame lines are not taken for grid
  // lines. With `to` at 1919 it scans 2 to 1917.
  for (int i = 2; i <= to - 2; ++i) {
    if ((row ? f.At(i, at) : f.At(at, i)) != 0) lit.push_back(i);
  }
  return lit;
}

::testing::AssertionResult EvenToBothEdges(const std::vector<int>& lines, int max) {
  // Two lines have only one gap and cannot show even spacing; the check also guards the access to
  // lines[1].
  if (lines.size() < 3) return ::testing::AssertionFailure() << "only " << lines.size() << " lines";
  const int step = lines[1] - lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] - lines[i - 1] != step) {
      return ::testing::AssertionFailure() << "line at " << lines[i] << " is "
                                           << lines[i] - lines[i - 1] << " from the one before, "
                                           << "not " << step;
    }
  }
  // The edge cells may differ by one pixel, for a remainder that does not divide evenly, and must
  // measure between about half a cell and one and a half. With max 1919 and lines from 59 to 1859
  // in steps of 60, near is 59 and far is 60, and 2 * 59 = 118 lies between 58 and 180, so it
  // passes.
  const int near = lines.front(), far = max - lines.back();
  if (std::abs(near - far) > 1 || 2 * near < step - 2 || 2 * near > 3 * step) {
    return ::testing::AssertionFailure()
           << "edge cells of " << near << " and " << far << " pixels beside cells of " << step;
  }
  return ::testing::AssertionSuccess();
}

TEST_P(NativeSize, GridLinesEvenlySpacedToBothEdgesInsideTheFrame) {
  Clear();
  DrawGridLines(p(), 7);
  // Row 10 and column 10 lie between the frame and the first lines: they cross every line.
  const std::vector<int> columns = LitAlong(frame(), true, 10, mx());
  const std::vector<int> rows = LitAlong(frame(), false, 10, my());
  EXPECT_TRUE(EvenToBothEdges(columns, mx()));
  EXPECT_TRUE(EvenToBothEdges(rows, my()));
  ASSERT_FALSE(columns.empty());
  // Equal steps both ways make the cells square, which the two separate spacing checks cannot
  // tell.
  EXPECT_EQ(columns[1] - columns[0], rows[1] - rows[0]) << "cells are not square";
  // Row my - 2 is the last one scanned inside the frame, so a line lit there runs the whole way
  // down.
  for (int x : columns) EXPECT_EQ(At(x, my() - 2), 7) << "line at x " << x << " stops short";
  for (int y : rows) EXPECT_EQ(At(mx() - 2, y), 7) << "line at y " << y << " stops short";
  // Assertions stop at the first wrong pixel, where expectations could report thousands along one
  // edge.
  for (int x = 0; x <= mx(); ++x) {
    ASSERT_EQ(At(x, 0), 15) << x;
    ASSERT_EQ(At(x, my()), 15) << x;
  }
  for (int y = 0; y <= my(); ++y) {
    ASSERT_EQ(At(0, y), 15) << y;
    ASSERT_EQ(At(mx(), y), 15) << y;
  }
}

// The pixels of colour `ink`, split into 8-connected shapes.
std::vector<std::vector<std::pair<int, int>>> Shapes(const Surface& f, int ink) {
  // One flag per pixel, stored row by row, so (x, y) is at y * width + x.
  std::vector<uint8_t> seen(static_cast<size_t>(f.width()) * f.height(), 0);
  std::vector<std::vector<std::pair<int, int>>> shapes;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      if (f.At(x, y) != ink || seen[static_cast<size_t>(y) * f.width() + x]) continue;
      std::vector<std::pair<int, int>> shape, todo = {{x, y}};
      seen[static_cast<size_t>(y) * f.width() + x] = 1;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        shape.emplace_back(cx, cy);
        // Diagonal neighbours count because a thin circle often steps diagonally and would
        // otherwise fall into many pieces. The centre itself is skipped as already seen.
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            // Must come before the index and the pixel read, since neighbours of an edge pixel lie
            // outside the frame.
            if (nx < 0 || ny < 0 || nx >= f.width() || ny >= f.height()) continue;
            const size_t k = static_cast<size_t>(ny) * f.width() + nx;
            if (seen[k] || f.At(nx, ny) != ink) continue;
            // Marked when pushed, not when popped; otherwise several neighbours could push the
            // same pixel and it would be counted more than once.
            seen[k] = 1;
            todo.emplace_back(nx, ny);
          }
        }
      }
      shapes.push_back(std::move(shape));
    }
  }
  return shapes;
}

// A whole circle: inside the screen, as wide as high, every pixel within a pixel of one radius.
::testing::AssertionResult RoundAndWhole(const std::vector<std::pair<int, int>>& shape, int mx,
                                         int my) {
  // The box starts inside out so that the first pixel sets all four sides. Shapes() returns no
  // empty shape, so there is always such a pixel.
  int x1 = mx, y1 = my, x2 = 0, y2 = 0;
  for (const auto& [x, y] : shape) {
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
  // A circle cut off by the screen would have pixels on the outermost row or column, so touching
  // it counts as a failure.
  if (x1 <= 0 || y1 <= 0 || x2 >= mx || y2 >= my) {
    return ::testing::AssertionFailure() << "circle at " << x1 << ".." << x2 << " x " << y1 << ".."
                                         << y2 << " touches the screen's edge";
  }
  if (x2 - x1 != y2 - y1) {
    return ::testing::AssertionFailure() << "circle " << x2 - x1 << " wide, " << y2 - y1 << " high";
  }
  // Halves are kept: a circle from 10 to 15 has its centre at 12.5, and rounding would skew the
  // radii.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  double r_min = 1e9, r_max = 0;
  for (const auto& [x, y] : shape) {
    const double r = std::hypot(x - cx, y - cy);
    r_min = std::min(r_min, r), r_max = std::max(r_max, r);
  }
  // This holds for outlines only. A filled disc has pixels near its centre, so its smallest radius
  // would be close to 0.
  if (r_max - r_min > 1.0) {
    return ::testing::AssertionFailure() << "radius from " << r_min << " to " << r_max;
  }
  return ::testing::AssertionSuccess();
}

TEST_P(NativeSize, GridAndColourFieldCirclesAreRoundAndWhole) {
  Clear();
  DrawGridCircles(p(), 15);
  const auto grid = Shapes(frame(), 15);
  EXPECT_EQ(grid.size(), 6u);
  for (const auto& shape : grid) EXPECT_TRUE(RoundAndWhole(shape, mx(), my()));

  DrawColourField(p(), 15);
  // The field is drawn in colour 15 and its circles are found in colour 0. The count of five also
  // shows that the field covers the screen, as any black left over would add shapes.
  const auto fields = Shapes(frame(), 0);
  EXPECT_EQ(fields.size(), 5u);
  for (const auto& shape : fields) EXPECT_TRUE(RoundAndWhole(shape, mx(), my()));
}

// Bounds are inclusive, so areas sharing one column overlap: an x2 of 10 meets an x1 of 10 but not
// one of 11.
bool Overlap(const FieldArea& a, const FieldArea& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

bool Inside(const FieldArea& a, int mx, int my) {
  return a.x1 >= 0 && a.y1 >= 0 && a.x2 <= mx && a.y2 <= my;
}

std::string Text(const FieldArea& a) {
  return std::to_string(a.x1) + "," + std::to_string(a.y1) + ".." + std::to_string(a.x2) + "," +
         std::to_string(a.y2);
}

TEST_P(NativeSize, CardFieldsAndSpectrumInsideTheScreenAndApart) {
  const std::array<FieldArea, 5> block = CentralBlockAreas(p());
  const std::array<FieldArea, 15> bars = EdgeBarAreas(p());
  // Entries 0 to 10 are the bars that are kept, and the four corner fields follow as 11 to 14. The
  // last loop of this test relies on that order.
  std::vector<FieldArea> edge(bars.begin(), bars.begin() + 11);  // without the inner squares
  for (int corner = 0; corner < 4; ++corner) edge.push_back(CornerFieldArea(p(), corner));
  for (const FieldArea& f : block) {
    EXPECT_TRUE(Inside(f, mx(), my())) << Text(f);
    for (const FieldArea& e : edge) EXPECT_FALSE(Overlap(f, e)) << Text(f) << " and " << Text(e);
  }
  for (const FieldArea& e : edge) EXPECT_TRUE(Inside(e, mx(), my())) << Text(e);
  // The spectrum bars stand clear of the sharpness fields and of each other.
  for (int s : {3, 4}) {
    // Compares area 3 with 0 to 2 and area 4 with 0 to 3, so the two spectrum bars are also
    // checked against each other.
    for (int f = 0; f < s; ++f) {
      EXPECT_FALSE(Overlap(block[s], block[f])) << Text(block[s]) << " and " << Text(block[f]);
    }
  }
  // So do the corner fields of each other and of the edge bars.
  for (size_t i = 11; i < edge.size(); ++i) {
    // Each corner field meets all eleven bars and the corners before it; pairs of bars are not
    // compared.
    for (size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(Overlap(edge[i], edge[j])) << Text(edge[i]) << " and " << Text(edge[j]);
    }
  }
}

TEST_P(NativeSize, InformationPageLinesStayInsideTheirWindow) {
  for (int16_t page = 1; page <= 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    Clear();
    DrawInfoPage(p(), page);
    // Read after drawing, because the page leaves its own window set as the viewport.
    const ViewPortType v = rig_.gd.GetViewSettings();
    EXPECT_GT(v.x1, 0);
    EXPECT_LT(v.x2, mx());
    EXPECT_LT(v.y2, my());
    // Black text on the page's grey: within the window, and nowhere it would be cut off.
    const testing::InkBox ink = testing::FindInk(frame(), v.x1 + 1, v.y1 + 1, v.x2, v.y2, 0);
    // Without this an empty page would pass, since no ink can cross a border.
    EXPECT_GT(ink.count, 0);
    EXPECT_LT(ink.max_x, v.x2);
    EXPECT_LT(ink.max_y, v.y2);
  }
}

TEST_P(NativeSize, MenuInsideTheScreenAndEveryButtonHitWhereItIsDrawn) {
  Clear();
  DrawMenu(p(), rig_.menu);
  const auto& buttons = rig_.menu.buttons;
  // The index is also the command that HitTest returns, so the loop can compare the two directly.
  // Entry 0 is left out.
  for (int i = 1; i < static_cast<int>(buttons.size()); ++i) {
    const MenuButton& b = buttons[i];
    SCOPED_TRACE("button " + std::to_string(i) + " " + b.key_label);
    // Four pixels on every side take in the bevel around the button's face.
    const FieldArea face{b.x - 4, b.y - 4, b.x + b.width + 4, b.y + b.height + 4};
    EXPECT_TRUE(Inside(face, mx(), my())) << Text(face);
    InputEvent click;
    click.x = static_cast<int16_t>(b.x + b.width / 2);
    click.y = static_cast<int16_t>(b.y + b.height / 2);
    click.buttons = 1;
    EXPECT_EQ(HitTest(p(), rig_.menu, click), i);
    // These two have passed the bounds and click checks but are not on the menu's picture, so
    // there is no face colour to read.
    if (i == kCmdPrevPage || i == kCmdNextPage) continue;  // drawn on the information pages
    EXPECT_EQ(At(b.x + 1, b.y + 1), b.selected ? kDarkGrey : kLightGrey);
    for (int j = 1; j < i; ++j) {
      const MenuButton& o = buttons[j];
      const FieldArea other{o.x - 4, o.y - 4, o.x + o.width + 4, o.y + o.height + 4};
      EXPECT_FALSE(Overlap(face, other)) << "overlaps button " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, NativeSize, ::testing::ValuesIn(kPanelSizes), SizeName);

using testing::RunScenario;
using testing::ScenarioConfig;

ScenarioConfig OnDisplay(int width, int height, std::vector<std::string> switches,
                         std::string keys) {
  // Modes and display come from the same host description, so the scripted run sees the same
  // display as a ProgramRig of that size.
  const ScriptedHostConfig host = NativeDisplay(width, height);
  return {.switches = std::move(switches),
          .keys = std::move(keys),
          .display_modes = host.display_modes,
          .display = host.display};
}

struct NativeKeyCase {
  const char* what;
  int display_w, display_h;
  std::vector<std::string> switches;
  const char* keys;
  int frame_w, frame_h;
};

TEST(NativeMode, ReachedByF12AndStartSwitchOnlyWhereOffered) {
  const NativeKeyCase kCases[] = {
      {"F12 at the menu", 1920, 1080, {"/v256", "/nologo"}, "F12", 1920, 1080},
      {"F12, then the grid", 1080, 1920, {"/v256", "/nologo"}, "F12 F6", 1080, 1920},
      {"F12, then back with F1", 2560, 1440, {"/v256", "/nologo"}, "F12 F1", 640, 480},
      {"/rnativ", 1366, 768, {"/v256", "/rnativ", "/nologo"}, "", 1366, 768},
      {"/RNATIV", 1366, 768, {"/v256", "/RNATIV", "/nologo"}, "", 1366, 768},
      {"a display below 640x480: F12 does nothing",
       630,
       470,
       {"/v256", "/nologo"},
       "F12",
       640,
       480},
      {"a display below 640x480: /rnativ starts as without",
       630,
       470,
       {"/v256", "/rnativ", "/nologo"},
       "",
       640,
       480},
      {"16-colour operation has no F12", 1920, 1080, {"/v16", "/nologo"}, "F12", 640, 480},
  };
  for (const NativeKeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScenarioConfig config = OnDisplay(c.display_w, c.display_h, c.switches, c.keys);
    // The displays of 630x470 get the default mode list, since these cases still expect the
    // program to start in 640x480.
    if (c.display_w < 640) config.display_modes = ScriptedHostConfig{}.display_modes;
    const testing::ScenarioResult r = RunScenario(config);
    EXPECT_TRUE(r.waiting) << r.console << r.errors;
    EXPECT_EQ(r.width(), c.frame_w);
    EXPECT_EQ(r.height(), c.frame_h);
  }
}

TEST(NativeMode, ButtonLabelledWithTheSizeSunkenWhileActiveAndAbsentWithoutIt) {
  ProgramRig offered("", NativeDisplay(1920, 1080));
  offered.OpenMenu(2);
  const MenuButton b = offered.menu.buttons[kCmdNative];
  EXPECT_EQ(NativeSizeLabel(offered.p), "1920x1080");
  DrawMenu(offered.p, offered.menu);
  EXPECT_EQ(offered.gd.Frame()->At(b.x + 1, b.y + 1), kLightGrey) << "raised at 640x480";

  const testing::ScenarioResult active =
      RunScenario(OnDisplay(1920, 1080, {"/v256", "/nologo"}, "F12"));
  // The button is looked up in a rig opened in native mode because its place depends on the
  // resolution; the position from `offered` belongs to 640x480. It is returned by value, as the
  // rig ends with the lambda.
  const MenuButton at_native = [] {
    ProgramRig rig("", NativeDisplay(1920, 1080));
    rig.OpenMenu(kNativeMode);
    return rig.menu.buttons[kCmdNative];
  }();
  EXPECT_EQ(active.Pixel(at_native.x + 1, at_native.y + 1), kDarkGrey) << "sunken while active";

  ProgramRig absent;  // the default scripted display has no size of its own
  absent.OpenMenu(2);
  EXPECT_FALSE(NativeOffered(absent.p));
  DrawMenu(absent.p, absent.menu);
  // The button keeps its place in the table even when not offered. One pixel inside and four
  // pixels outside its corner must both show the plain light grey.
  const MenuButton& none = absent.menu.buttons[kCmdNative];
  EXPECT_EQ(absent.gd.Frame()->At(none.x + 1, none.y + 1), kLightGrey);
  EXPECT_EQ(absent.gd.Frame()->At(none.x - 4, none.y - 4), kLightGrey) << "no bevel either";
  InputEvent f12;
  f12.key = 0x8600;
  // The key must lead nowhere as well, not only the missing button.
  EXPECT_EQ(HitTest(absent.p, absent.menu, f12), kCmdNone);
}

TEST(NativeMode, TheVesaPageListsTheNativeSizeAsAnOemMode) {
  ProgramRig rig("", NativeDisplay(3440, 1440));
  rig.OpenMenu(2);
  std::string rows;
  // The bars mark where one text ends and the next begins, so the search below demands three
  // consecutive texts in this order, not just the words somewhere on the page.
  for (const WindowText& t : ComposeModeList(rig.p)) rows += t.cp437 + "|";
  EXPECT_NE(rows.find("Modus $0180 = |Grafik|  3440x1440, 8 Bit Farbtiefe"), std::string::npos)
      << rows;

  // The counter-check: on a display without a size of its own the mode number must be missing, so
  // the entry above comes from the native size.
  ProgramRig plain;
  plain.OpenMenu(2);
  std::string plain_rows;
  for (const WindowText& t : ComposeModeList(plain.p)) plain_rows += t.cp437 + "|";
  EXPECT_EQ(plain_rows.find("$0180"), std::string::npos) << plain_rows;
}

}  // namespace
}  // namespace rastex
