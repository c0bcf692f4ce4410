/*
 * Checks the text window's margins, its grid of character cells, and how writing moves through
 * that grid. SetTextViewport insets the drawing area and SetupTextCells then measures the font and
 * sets the grid, so the tests call them in that order once the menu is open. Two positions matter
 * afterwards: the window's cursor, counted in cells, and the graphics pen, counted in pixels. The
 * tests follow both, and compare snapshots where the drawn result counts.
 */
#include "info/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "info_fixture.h"

namespace rastex {
namespace {

using testing::Differences;
using testing::kResolutions;
using testing::ProgramRig;
using testing::Snapshot;

TEST(TextViewport, InsetsTheWindowByTheMarginsOfEachResolution) {
  struct Case {
    int16_t mode;
    ViewPortType expected;
  };
  // The corners are inclusive: a margin of 5 at 640x480 leaves 5 to 639 - 5 = 634 across and 5 to
  // 479 - 5 = 474 down.
  const Case cases[] = {
      {2, {5, 5, 634, 474, true}},
      {3, {10, 10, 789, 594, true}},  // only 5 pixels at the bottom
      {4, {22, 22, 1001, 745, true}},
      {6, {50, 50, 1229, 973, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    ProgramRig g;
    g.OpenMenu(c.mode);
    SetTextViewport(g.p);
    const ViewPortType v = g.gd.GetViewSettings();
    EXPECT_EQ(v.x1, c.expected.x1);
    EXPECT_EQ(v.y1, c.expected.y1);
    EXPECT_EQ(v.x2, c.expected.x2);
    EXPECT_EQ(v.y2, c.expected.y2);
    EXPECT_TRUE(v.clip);
  }
}

TEST(TextCells, CellIsTheSizeOfMAndHAndTheGridSpansTheFullScreen) {
  for (const auto& r : kResolutions) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    ProgramRig g;
    g.OpenMenu(r.mode);
    Program& p = g.p;
    TextWindow w(p, p.frame.complex_font_id);
    SetTextViewport(p);
    SetupTextCells(w);
    const TextSettingsType ts = g.gd.GetTextSettings();
    // The font must be left selected, because TextWidth and TextHeight below measure with the
    // current one.
    EXPECT_EQ(ts.font, p.frame.complex_font_id);
    EXPECT_EQ(ts.char_size, 0);
    EXPECT_EQ(ts.horiz, 0);
    EXPECT_EQ(ts.vert, 0);
    const int cw = w.cell_width;
    const int ch = w.cell_height;
    EXPECT_EQ(cw, g.gd.TextWidth("M"));
    EXPECT_EQ(ch, g.gd.TextHeight("H"));
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    // Counted from the whole screen, not from the smaller window.
    EXPECT_LE((w.text_columns + 2) * cw, r.width - 1);
    // Together with the line above this pins the count to the whole cells in width - 1, less two.
    // With cells 9 pixels wide at 640, 639 / 9 = 71 leaves 69 columns: 71 * 9 = 639 still fits, 72
    // * 9 = 648 does not.
    EXPECT_GT((w.text_columns + 3) * cw, r.width - 1);
    EXPECT_LE((w.text_rows + 2) * ch, r.height - 1);
    EXPECT_GT((w.text_rows + 3) * ch, r.height - 1);
  }
}

// A window with a known grid, drawn with the real body font of 640x480.
class TextWindowTest : public ::testing::Test {
 protected:
  // A fixed grid, so the columns and rows expected below do not depend on the font's measurements.
  static constexpr uint8_t kColumns = 70;
  static constexpr uint8_t kRows = 30;

  void SetUp() override {
    g_.OpenMenu(2);
    w_.text_font = g_.p.frame.complex_font_id;
    SetTextViewport(g_.p);
    SetupTextCells(w_);
    // Comes after SetupTextCells, which computes a grid of its own and would overwrite these. The
    // measured cell size is kept.
    w_.text_columns = kColumns;
    w_.text_rows = kRows;
    g_.gd.SetColor(15);  // visible on the cleared screen
  }

  // Sets the cursor alone: no range check and no movement of the pen, unlike GotoCell.
  void Place(uint8_t column, uint8_t row) {
    w_.cursor_column = column;
    w_.cursor_row = row;
  }
  uint8_t Column() { return w_.cursor_column; }
  uint8_t Row() { return w_.cursor_row; }
  int Cw() { return w_.cell_width; }
  int Ch() { return w_.cell_height; }

  ProgramRig g_;
  // Must stay below g_, as members are built in order of declaration and this one needs the
  // program. The font 0 holds only until SetUp puts in the real one.
  TextWindow w_{g_.p, 0};
};

TEST_F(TextWindowTest, GotoCellRefusesMovesOutsideTheGrid) {
  struct Case {
    uint8_t column, row;
    bool moves;
  };
  // The limits are inclusive: column 70 and row 30 are accepted, 71 and 31 are not. A refused move
  // must leave both the cursor and the pen where they were.
  const Case cases[] = {
      {kColumns + 1, 5, false},
      {5, kRows + 1, false},
      {255, 0, false},
      {0, 255, false},
      {0, 0, true},
      {kColumns, kRows, true},
      {1, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    Place(3, 3);
    g_.gd.MoveTo(17, 19);
    GotoCell(w_, c.column, c.row);
    if (c.moves) {
      EXPECT_EQ(Column(), c.column);
      EXPECT_EQ(Row(), c.row);
      EXPECT_EQ(g_.gd.GetX(), Cw() * c.column);
      EXPECT_EQ(g_.gd.GetY(), Ch() * c.row);
    } else {
      EXPECT_EQ(Column(), 3);
      EXPECT_EQ(Row(), 3);
      EXPECT_EQ(g_.gd.GetX(), 17);
      EXPECT_EQ(g_.gd.GetY(), 19);
    }
  }
}

TEST_F(TextWindowTest, WriteLineOfNothingOnlyMovesToTheNextRow) {
  GotoCell(w_, 5, 7);
  const Surface before = Snapshot(g_.gd);
  WriteLine(w_, "");
  EXPECT_EQ(Column(), 1);
  EXPECT_EQ(Row(), 8);
  EXPECT_EQ(g_.gd.GetX(), Cw());
  EXPECT_EQ(g_.gd.GetY(), 8 * Ch());
  EXPECT_TRUE(Differences(before, Snapshot(g_.gd)).empty());
}

TEST_F(TextWindowTest, WriteLineOnTheLastRowContinuesOnTheSameBaseline) {
  GotoCell(w_, 1, kRows);
  // The step to row 31 is refused, so the pen stays at the end of "AB" and the next line is
  // written right behind it. The column stays 1 because WriteLine moves the cursor only by that
  // step, not by the text.
  WriteLine(w_, "AB");
  EXPECT_EQ(Column(), 1);
  EXPECT_EQ(Row(), kRows);
  EXPECT_EQ(g_.gd.GetX(), Cw() + g_.gd.TextWidth("AB"));
  EXPECT_EQ(g_.gd.GetY(), kRows * Ch());
  WriteLine(w_, "CD");
  EXPECT_EQ(g_.gd.GetX(), Cw() + g_.gd.TextWidth("AB") + g_.gd.TextWidth("CD"));
  EXPECT_EQ(Row(), kRows);
}

TEST_F(TextWindowTest, WriteWrappedMovesTheCursorByCellsAndControlCharacters) {
  struct Case {
    const char* name;
    uint8_t column, row;
    std::string text;
    uint8_t end_column, end_row;
  };
  // From column 10 of 70, 60 characters fit; the other 5 fill columns 1 to 5 of the next row and
  // leave the cursor on 6. From column 60, 10 fit and the remaining 90 go on one row, where the
  // cursor stops at 70. In "a\rb" the return goes to column 1 and "b" moves on to 2. The three
  // other controls together advance the cursor by one cell, not three.
  const Case cases[] = {
      {"fits", 10, 3, "abc", 13, 3},
      {"65 from column 10 breaks after 60", 10, 3, std::string(65, 'w'), 6, 4},
      {"remainder is not broken again", 60, 3, std::string(100, 'w'), kColumns, 4},
      {"full row: everything on the next", kColumns, 3, "ab", 3, 4},
      {"last row: break refused, piles up", kColumns - 1, kRows, "abc", kColumns, kRows},
      {"BEL", 5, 3, "\a", 5, 3},
      {"BS", 5, 3, "\b", 4, 3},
      {"BS in column 0", 0, 3, "\b", 0, 3},
      {"LF keeps the column", 10, 3, "\n", 10, 4},
      {"CR LF", 10, 3, "\r\n", 1, 4},
      {"CR then text", 10, 3, "a\rb", 2, 3},
      {"other controls ignored", 10, 3, std::string("\x01\x1b\x7f", 3), 11, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.column, c.row);
    // Values that differ from what WriteWrapped uses for its centred characters, so a missing
    // restore shows in the checks below.
    g_.gd.SetTextJustify(0, 0);
    g_.gd.SetFillStyle(6, 12);
    WriteWrapped(w_, c.text);
    EXPECT_EQ(Column(), c.end_column);
    EXPECT_EQ(Row(), c.end_row);
    // The caller's justification and fill come back.
    const TextSettingsType ts = g_.gd.GetTextSettings();
    EXPECT_EQ(ts.horiz, 0);
    EXPECT_EQ(ts.vert, 0);
    EXPECT_EQ(ts.font, g_.p.frame.complex_font_id);
    EXPECT_EQ(g_.gd.GetFillSettings().pattern, 6);
    EXPECT_EQ(g_.gd.GetFillSettings().color, 12);
  }
}

TEST_F(TextWindowTest, WrappedCharactersStandCentredOnTheirCells) {
  std::string text;
  for (int i = 0; i < 65; ++i) text.push_back(static_cast<char>('A' + i % 26));
  const Surface blank = Snapshot(g_.gd);
  Place(10, 3);
  WriteWrapped(w_, text);
  const Surface wrapped = Snapshot(g_.gd);
  // Without this, two empty screens would pass the comparison at the end.
  ASSERT_FALSE(Differences(blank, wrapped).empty());

  // The same characters placed one by one: 1..60 on columns 10..69 of row 3, the rest on
  // columns 1..5 of row 4; column 70 stays empty.
  g_.gd.ClearViewPort();
  // Centres each character on its x, as WriteWrapped does. Placed from the left edge, narrow
  // letters would stand elsewhere in their cells.
  g_.gd.SetTextJustify(1, 0);
  for (int i = 0; i < 65; ++i) {
    const int column = i < 60 ? 10 + i : 1 + (i - 60);
    const int row = i < 60 ? 3 : 4;
    g_.gd.OutTextXY(column * Cw(), row * Ch(), text.substr(i, 1));
  }
  EXPECT_EQ(Differences(wrapped, Snapshot(g_.gd)), std::vector<std::string>{});
}

TEST_F(TextWindowTest, BackspaceDrawsItsBarEvenWhenTheMoveIsRefused) {
  // A solid fill, so any single pixel can tell whether the bar covers it.
  g_.gd.SetFillStyle(1, 12);
  Place(0, 3);
  WriteWrapped(w_, "\b");
  const Surface s = Snapshot(g_.gd);
  const ViewPortType v = g_.gd.GetViewSettings();
  // Bar(x - 1, y - 1, x + cell width, y - cell height - 1) at (0, 3 * cell height); the column
  // left of the window is clipped away.
  const int y = 3 * Ch();
  // The corners show the extent: the bar reaches one cell width to the right and from y - 1
  // upwards, while the next column, row y and the pixel left of the window stay clear.
  EXPECT_EQ(s.At(v.x1, v.y1 + y - 1), 12);
  EXPECT_EQ(s.At(v.x1 + Cw(), v.y1 + y - Ch() - 1), 12);
  EXPECT_NE(s.At(v.x1 + Cw() + 1, v.y1 + y - 1), 12);
  EXPECT_NE(s.At(v.x1, v.y1 + y), 12);
  EXPECT_NE(s.At(v.x1 - 1, v.y1 + y - 1), 12);
}

TEST_F(TextWindowTest, BellBeepsAndDrawsNothing) {
  Place(5, 3);
  const Surface before = Snapshot(g_.gd);
  WriteWrapped(w_, "\a");
  EXPECT_TRUE(Differences(before, Snapshot(g_.gd)).empty());
  bool beeped = false;
  // The host may have recorded other tones as well; one of 1000 Hz among them is enough.
  for (const ToneSwitch& t : g_.host.tones()) beeped |= t.hz == 1000;
  EXPECT_TRUE(beeped);
}

}  // namespace
}  // namespace rastex
