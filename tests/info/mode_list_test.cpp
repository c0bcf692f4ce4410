/*
 * Checks the text of the video mode list by feeding its composer a scripted VESA BIOS and
 * comparing the rows that come out. A test sets the controller and mode answers, writes the
 * manufacturer string and the mode list into the rig's real-mode memory, and then has the composed
 * pieces joined into rows. Pointers and memory must agree, so list or string addresses are changed
 * before the helpers write there. One test draws into a real text window to check the cursor, and
 * the last ones use the emulated BIOS and the number formatters.
 */
#include "info/mode_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "info/text_window.h"
#include "info_fixture.h"

namespace rastex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ProgramRig;
using testing::Snapshot;

// Third row whenever a VESA driver answers. It is plain ASCII, so it compares equal to the CP437
// output without conversion.
constexpr char kHeader[] =
    " Diese Grafikkarten/Treiberkombination kennt folgende Grafikmodi (bis 256 Farben):";

// Holds the mode block fields that the scripted BIOS fills in; the block's other bytes stay zero.
struct ModeAnswer {
  uint16_t attributes;
  uint16_t width, height;
  uint8_t bits;
};
constexpr uint16_t kGraphicsWithInfo = 0x1B;  // supported, optional info, colour, graphics
// Same as 0x1B without bit 0x10, the graphics bit, so that bit alone decides between the two.
constexpr uint16_t kTextWithInfo = 0x0B;

// A VESA BIOS whose answers a test writes: the controller block points at an OEM string and a
// mode list in real-mode memory (which the test fills), the mode blocks come from a table.
struct ScriptedVbe {
  bool present = true;
  uint16_t version = 0x0200;
  uint16_t oem_segment = 0xC000, oem_offset = 0x0100;
  uint16_t list_segment = 0xC000, list_offset = 0x0400;
  std::map<uint16_t, ModeAnswer> modes;
  // Counts failed queries too and is not reset between compositions.
  int mode_queries = 0;

  // The lambdas capture this, so the object must stay in place while the queries are used. They
  // read the fields when called, so changes made after this call still count.
  VbeQueries Queries() {
    return {
        [this](Program&) -> std::optional<VbeBlock> {
          if (!present) return std::nullopt;
          VbeBlock b{};
          std::copy_n("VESA", 4, b.begin());
          // Low byte first: version 0x0102 is stored as 02 01 and shown as "01.02".
          b[4] = static_cast<uint8_t>(version);
          b[5] = static_cast<uint8_t>(version >> 8);
          // A far pointer holds its offset before its segment, here at bytes 6 and 8; the list
          // pointer follows the same order at 0x0E and 0x10.
          PutWord(b, 6, oem_offset);
          PutWord(b, 8, oem_segment);
          PutWord(b, 0x0E, list_offset);
          PutWord(b, 0x10, list_segment);
          return b;
        },
        [this](Program&, uint16_t mode) -> std::optional<VbeBlock> {
          ++mode_queries;
          const auto it = modes.find(mode);
          // An unknown mode number makes the query fail, so tests provoke failures by leaving a
          // mode out or erasing it.
          if (it == modes.end()) return std::nullopt;
          VbeBlock b{};
          PutWord(b, 0x00, it->second.attributes);
          PutWord(b, 0x12, it->second.width);
          PutWord(b, 0x14, it->second.height);
          b[0x19] = it->second.bits;
          return b;
        },
    };
  }

  // Stores a word low byte first. There is no range check: at + 1 must stay below 256.
  static void PutWord(std::array<uint8_t, 256>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
};

class ModeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The standard VGA modes answer as a VGA BIOS does.
    bios_.modes[0x10] = {0x1F, 640, 350, 4};
    bios_.modes[0x12] = {0x1F, 640, 480, 4};
    bios_.modes[0x13] = {0x1F, 320, 200, 8};
    SetOem("Scripted card");
  }

  std::span<uint8_t> Memory() { return g_.pc.Memory(); }

  // Writes the string and its terminating zero at the current OEM pointer. Both must fit in
  // memory, so a text reaching the very end has to be written by hand instead.
  void SetOem(const std::string& text) {
    const uint32_t a = Pc::Linear(bios_.oem_segment, bios_.oem_offset);
    std::copy(text.begin(), text.end(), Memory().begin() + a);
    Memory()[a + text.size()] = 0;
  }
  // Writes the words at the current list pointer and adds no terminator: callers pass 0xFFFF
  // themselves, or omit it to test an unended list.
  void SetList(const std::vector<uint16_t>& words) {
    uint32_t a = Pc::Linear(bios_.list_segment, bios_.list_offset);
    for (uint16_t w : words) {
      Memory()[a++] = static_cast<uint8_t>(w);
      Memory()[a++] = static_cast<uint8_t>(w >> 8);
    }
  }

  std::vector<WindowText> Compose() { return ComposeModeList(g_.p, bios_.Queries()); }

  // The rows as they appear on screen: each WriteLine ends one.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    std::string row;
    for (const WindowText& t : Compose()) {
      row += t.cp437;
      if (t.write == WindowWrite::kLine) {
        rows.push_back(row);
        row.clear();
      }
    }
    // Marks text left without a closing kLine, so that a forgotten row end fails the comparison
    // instead of passing as a normal row.
    if (!row.empty()) rows.push_back(row + "<row not ended>");
    return rows;
  }

  ProgramRig g_;
  ScriptedVbe bios_;
};

TEST_F(ModeListTest, ListsGraphicsModesUpToEightBitsThenTheStandardVgaModes) {
  bios_.version = 0x0102;
  bios_.modes[0x100] = {kGraphicsWithInfo, 640, 400, 8};
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  // Its 4 bits would pass the depth limit, so only the absent graphics bit keeps this mode out;
  // 0x110 is the opposite case, graphics but 15 bits deep.
  bios_.modes[0x108] = {kTextWithInfo, 80, 60, 4};
  bios_.modes[0x110] = {kGraphicsWithInfo, 640, 480, 15};
  SetList({0x100, 0x101, 0x108, 0x110, 0xFFFF});
  EXPECT_THAT(Rows(), ElementsAre(" VESA-Treiber Version 01.02", " Hersteller: Scripted card",
                                  kHeader, " Modus $0100 = Grafik  640x400, 8 Bit Farbtiefe, ",
                                  " Modus $0101 = Grafik  640x480, 8 Bit Farbtiefe, ",
                                  " Modus $0010 = Grafik  640x350, 4 Bit Farbtiefe, ",
                                  " Modus $0012 = Grafik  640x480, 4 Bit Farbtiefe, ",
                                  " Modus $0013 = Grafik  320x200, 8 Bit Farbtiefe, "));
}

TEST_F(ModeListTest, AModeRowIsThreeWrappedPiecesEndedByAnEmptyLine) {
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  // With the standard modes gone, seven calls remain: three heading lines and the four pieces of
  // one mode row.
  bios_.modes.erase(0x10);
  bios_.modes.erase(0x12);
  bios_.modes.erase(0x13);
  SetList({0x101, 0xFFFF});
  const std::vector<WindowText> calls = Compose();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_THAT(std::vector<WindowText>(calls.begin() + 3, calls.end()),
              ElementsAre(WindowText{WindowWrite::kWrapped, " Modus $0101 = "},
                          WindowText{WindowWrite::kWrapped, "Grafik"},
                          WindowText{WindowWrite::kWrapped, "  640x480, 8 Bit Farbtiefe, "},
                          WindowText{WindowWrite::kLine, ""}));
}

TEST_F(ModeListTest, ModesWithoutOptionalInformationOrGraphicsBitGiveNoRow) {
  bios_.modes[0x100] = {0x11, 640, 400, 8};  // graphics, but no optional information
  bios_.modes[0x102] = {0x03, 800, 600, 4};  // optional information, but text
  // One bit above the limit of 8, which checks the edge of the depth test.
  bios_.modes[0x103] = {kGraphicsWithInfo, 800, 600, 9};
  bios_.modes.erase(0x10);
  bios_.modes.erase(0x12);
  bios_.modes.erase(0x13);
  SetList({0x100, 0x102, 0x103, 0xFFFF});
  // Only the three heading rows remain: a skipped mode leaves neither an error row nor an empty
  // one.
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(ModeListTest, AFailingModeGivesAnErrorRowInItsPlace) {
  bios_.modes[0x100] = {kGraphicsWithInfo, 640, 400, 8};
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  // A standard mode that fails is dropped silently, unlike 0x105 from the BIOS list, which gives
  // "ERROR". That makes 3 heading rows, 3 list rows and 2 standard rows.
  bios_.modes.erase(0x12);
  SetList({0x100, 0x105, 0x101, 0xFFFF});
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3], " Modus $0100 = Grafik  640x400, 8 Bit Farbtiefe, ");
  EXPECT_EQ(rows[4], "ERROR");
  EXPECT_EQ(rows[5], " Modus $0101 = Grafik  640x480, 8 Bit Farbtiefe, ");
  EXPECT_EQ(rows[6], " Modus $0010 = Grafik  640x350, 4 Bit Farbtiefe, ");
  EXPECT_EQ(rows[7], " Modus $0013 = Grafik  320x200, 8 Bit Farbtiefe, ");
}

TEST_F(ModeListTest, AnEmptyBiosListLeavesTheStandardModesThatAnswer) {
  SetList({0xFFFF});
  // Three heading rows plus modes 0x10, 0x12 and 0x13.
  EXPECT_EQ(Rows().size(), 6u);
  bios_.modes.clear();
  EXPECT_THAT(Rows(),
              ElementsAre(" VESA-Treiber Version 02.00", " Hersteller: Scripted card", kHeader));
}

TEST_F(ModeListTest, WithoutVesaOnlyTheEnglishLine) {
  bios_.present = false;
  EXPECT_THAT(Rows(), ElementsAre("No VESA driver found"));
  // The standard modes would answer here, yet they must not be asked either once the controller
  // query fails.
  EXPECT_EQ(bios_.mode_queries, 0);
}

TEST_F(ModeListTest, ManufacturerTextIsCutAfter255Bytes) {
  SetList({0xFFFF});
  std::string long_text;
  // 300 bytes and the zero end at 0xC022C, below the mode list at 0xC0400, so the long string does
  // not overwrite it.
  for (int i = 0; i < 300; ++i) long_text.push_back(static_cast<char>('a' + i % 26));
  SetOem(long_text);
  EXPECT_EQ(Rows()[1], " Hersteller: " + long_text.substr(0, 255));
}

TEST_F(ModeListTest, ManufacturerTextRunningIntoTheEndOfMemoryStopsThere) {
  SetList({0xFFFF});
  bios_.oem_segment = 0xFFFF;
  bios_.oem_offset = 0x0008;  // 8 bytes before the end of the first MiB
  // Filled directly because FFFF:0008 is linear 0xFFFF8: eight letters use up the memory and leave
  // no room for a terminator.
  std::fill(Memory().end() - 8, Memory().end(), 'Z');
  Memory()[0] = 'W';  // what a wrapping read would pick up next
  EXPECT_EQ(Rows()[1], " Hersteller: ZZZZZZZZ");
  // A pointer above the first MiB reads nothing, instead of wrapping to address 0.
  bios_.oem_offset = 0x00F0;
  EXPECT_EQ(Rows()[1], " Hersteller: ");
}

TEST_F(ModeListTest, AnUnendedListStopsAtTheEndOfMemory) {
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  bios_.modes.erase(0x10);
  bios_.modes.erase(0x12);
  bios_.modes.erase(0x13);
  bios_.list_segment = 0xFFFF;
  // FFFF:000C is linear 0xFFFFC, so the two words take the last four bytes and no end mark fits.
  bios_.list_offset = 0x000C;  // room for two words before the end
  SetList({0x101, 0x101});
  Memory()[0] = 0x01;  // a wrapping read would find mode 101h again at address 0
  Memory()[1] = 0x01;
  // Three heading rows and one row for each of the two words; a third mode row would mean the read
  // had wrapped.
  EXPECT_EQ(Rows().size(), 3u + 2u);
}

TEST_F(ModeListTest, AnUnendedListStopsAfter1024Modes) {
  bios_.modes.clear();
  // Linear 0x10000 leaves ample room for 6000 bytes, so the count limit ends the list and not the
  // end of memory.
  bios_.list_segment = 0x1000;
  bios_.list_offset = 0;
  SetList(std::vector<uint16_t>(3000, 0x0105));  // every entry fails
  const auto rows = Rows();
  EXPECT_EQ(rows.size(), 3u + 1024u);
  EXPECT_EQ(rows.back(), "ERROR");
}

TEST_F(ModeListTest, WritingTwiceGivesTheSameRowsAndLeavesTheBiosListAlone) {
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  // The words after 0xFFFF must not show up as rows, and the 16 bytes compared below include them.
  SetList({0x101, 0xFFFF, 0x4242, 0x4242});
  const uint32_t list = Pc::Linear(bios_.list_segment, bios_.list_offset);
  const std::vector<uint8_t> before(Memory().begin() + list, Memory().begin() + list + 16);
  const auto first = Rows();
  const auto second = Rows();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 3u + 4u);
  EXPECT_EQ(std::vector<uint8_t>(Memory().begin() + list, Memory().begin() + list + 16), before);
}

TEST_F(ModeListTest, WriteModeListEndsOneRowBelowTheLastRow) {
  g_.OpenMenu(2);
  Program& p = g_.p;
  TextWindow w(p, p.frame.complex_font_id);
  SetTextViewport(p);
  SetupTextCells(w);
  // Starts below row 1, so the final row also shows that writing continues from the cursor's
  // position.
  GotoCell(w, 1, 5);
  bios_.modes[0x101] = {kGraphicsWithInfo, 640, 480, 8};
  SetList({0x101, 0x105, 0xFFFF});
  const Surface before = Snapshot(g_.gd);
  WriteModeList(w, bios_.Queries());
  // Start row 5, three heading rows, two list rows (0x101 and the error for 0x105) and three
  // standard modes give 13; the last text is on row 12.
  EXPECT_EQ(w.cursor_row, 5 + 3 + 2 + 3);
  EXPECT_EQ(w.cursor_column, 1);
  EXPECT_NE(testing::Differences(before, Snapshot(g_.gd)), std::vector<std::string>{});
}

TEST(ModeListOfTheEmulatedBios, ShowsTheDisplaysModesAndTheStandardVgaModes) {
  ProgramRig g;
  std::vector<std::string> rows;
  std::string row;
  for (const WindowText& t : ComposeModeList(g.p)) {
    row += t.cp437;
    // Exchange hands over the finished row and empties the buffer for the next one.
    if (t.write == WindowWrite::kLine) rows.push_back(std::exchange(row, ""));
  }
  // Must be fatal, since the checks below index the first three rows.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], " VESA-Treiber Version 02.00");
  EXPECT_THAT(rows[1], ::testing::StartsWith(" Hersteller: "));
  EXPECT_GT(rows[1].size(), std::string(" Hersteller: ").size());
  EXPECT_EQ(rows[2], kHeader);
  EXPECT_THAT(rows, ::testing::Contains(" Modus $0101 = Grafik  640x480, 8 Bit Farbtiefe, "));
  EXPECT_THAT(rows, ::testing::Contains(" Modus $0012 = Grafik  640x480, 4 Bit Farbtiefe, "));
}

TEST(ModeListOfTheEmulatedBios, WithoutVesaSaysSo) {
  ScriptedHostConfig config;
  config.vesa = false;
  ProgramRig g("", config);
  // Compares the call itself, so the message must also be a single kLine write.
  EXPECT_THAT(ComposeModeList(g.p),
              ElementsAre(WindowText{WindowWrite::kLine, "No VESA driver found"}));
}

TEST(HexAndDecimal, FormatLikeThePage) {
  EXPECT_EQ(HexByte(10), "0A");
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(0xF1), "F1");
  EXPECT_EQ(HexWord(257), "0101");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
  EXPECT_EQ(HexWord(0x10), "0010");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(1024), "1024");
  EXPECT_EQ(IntToStr(-7), "-7");
  // The smallest value has no positive counterpart in 32 bits, so a formatter that simply negates
  // its argument would overflow here.
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace rastex
