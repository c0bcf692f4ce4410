// The appended picture reader against program files written by the test: where it finds the
// picture (MZ, ELF, neither), what it draws line by line, which palette it delivers, and how it
// ends on damaged or hostile files.
#include "pictures/picture_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "platform/pc/pc.h"
#include "support/hostile_files.h"
#include "support/program_rig.h"
#include "support/scenario.h"
#include "support/stop.h"
#include "support/temp_dir.h"

namespace rastex::testing {
namespace {

// Away from the screen's edges, so that the pixels left of and above the picture exist and can be
// checked for stray drawing.
constexpr int kX = 5, kY = 3;     // where the picture's first pixel goes
constexpr int kBackground = 200;  // the screen before the picture
// Fills the palette beforehand, so that bytes the reader leaves alone can be told from delivered
// ones.
constexpr uint8_t kPaletteBefore = 0x2A;

// A trailer replaces all 768 palette bytes, the header's 16 colours only the first 48. The header
// fixture holds 4 * i + 3 in byte i, which becomes i after the shift to six bits.
enum class PaletteFrom { kUnchanged, kTrailer, kHeader16 };

// One program file and what reading it must leave behind. The offset counts from the end of the
// load image, or from the file's start when no header is recognised. Rows may differ in length,
// because a damaged line draws only what was decoded.
struct ReaderCase {
  std::string name;
  Bytes file;
  uint16_t offset = 0;
  bool positive = true;
  std::vector<Bytes> rows;  // what is drawn from (kX, kY), row by row
  PaletteFrom palette = PaletteFrom::kUnchanged;
  int exit_code = 0;     // a run-time error ends the run with this code
  bool missing = false;  // the program file does not exist
};

Bytes Pcx(const PcxFields& f, const Bytes& data) { return Concat({PcxHeader(f), data}); }
Bytes PcxWithTrailer(const PcxFields& f, const Bytes& data) {
  return Concat({PcxHeader(f), data, PaletteTrailer()});
}

Bytes Truncated(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// The 4 x 2 picture most cases use, and what it draws.
const Bytes kSimpleData = {1, 2, 3, 4, 0xC4, 7};
// A byte with its two top bits set is a run: C4 has 4 in its low six bits, so C4 07 gives four
// pixels of 7. Smaller bytes stand for themselves.
const std::vector<Bytes> kSimpleRows = {{1, 2, 3, 4}, {7, 7, 7, 7}};

// The fields of a section header that decide how far the section reaches into the file.
struct Section {
  uint32_t type;
  uint64_t offset, size;
};
// The ELF types for sections with bytes in the file and for those that only take up memory; the
// second kind has an offset and a size but no bytes behind them.
constexpr uint32_t kProgBits = 1, kNoBits = 8;

// An ELF header (little-endian unless told otherwise) with its section header table at `shoff`,
// zero-padded to `size` bytes.
Bytes ElfPrefix(bool wide, uint64_t shoff, const std::vector<Section>& sections, size_t size,
                uint8_t data_encoding = 1) {
  Bytes b(size, 0);
  // Writes the low byte first. The checked access throws when a test asks for a table that does
  // not fit into its own file.
  auto put = [&](size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F';
  b[4] = wide ? 2 : 1;
  // Only this mark changes with the argument; the numbers are written little-endian in either
  // case.
  b[5] = data_encoding;
  const size_t entsize = wide ? 64 : 40;
  // Stores the table's offset, its entry size and its entry count at the places of the 64-bit or
  // the 32-bit header.
  if (wide) {
    put(0x28, shoff, 8), put(0x3A, entsize, 2), put(0x3C, sections.size(), 2);
  } else {
    put(0x20, shoff, 4), put(0x2E, entsize, 2), put(0x30, sections.size(), 2);
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t at = shoff + i * entsize;
    put(at + 4, sections[i].type, 4);
    if (wide) {
      put(at + 0x18, sections[i].offset, 8), put(at + 0x20, sections[i].size, 8);
    } else {
      put(at + 0x10, sections[i].offset, 4), put(at + 0x14, sections[i].size, 4);
    }
  }
  return b;
}

// The section header table lies behind the sections; a .bss-like section far beyond the file
// must not count.
Bytes ElfTableLast(bool wide) {
  // The last section with bytes ends at 64 + 100 = 164 and the table starts at 200, so the table's
  // end is the end of the load image. Counting the third section would put that end at 50164, far
  // behind the picture.
  const std::vector<Section> s = {{0, 0, 0}, {kProgBits, 64, 100}, {kNoBits, 164, 50000}};
  // The file ends exactly with the table: at 392 for three entries of 64 bytes, at 320 for three
  // of 40.
  return ElfPrefix(wide, 200, s, 200 + 3 * (wide ? 64 : 40));
}

// The last section's data lies behind the section header table.
Bytes ElfSectionLast(bool wide) {
  // The table ends at 192 at the latest, the section at 300 + 200 = 500, so here the section
  // decides.
  const std::vector<Section> s = {{0, 0, 0}, {kProgBits, 300, 200}};
  return ElfPrefix(wide, 64, s, 500);
}

std::vector<ReaderCase> ReaderCases() {
  PcxFields simple;
  PcxFields origin = simple;
  // Width is 13 - 10 + 1 = 4 and height 6 - 5 + 1 = 2, the same picture as the simple one. The
  // origin must not shift where it is drawn.
  origin.xmin = 10, origin.xmax = 13, origin.ymin = 5, origin.ymax = 6;
  PcxFields wide = simple;
  // Asks for 8 pixels a line while only 4 bytes are decoded for each.
  wide.xmax = 7;
  PcxFields no_width = simple;
  // The width comes out as 3 - 5 + 1 = -1; the height of the next one does the same with 0 - 2 +
  // 1.
  no_width.xmin = 5, no_width.xmax = 3;
  PcxFields no_height = simple;
  no_height.ymin = 2, no_height.ymax = 0;
  PcxFields one_bit = simple;
  one_bit.bits_per_pixel = 1;
  PcxFields not_pcx = simple;
  not_pcx.manufacturer = 11;
  PcxFields not_rle = simple;
  not_rle.encoding = 0;
  PcxFields version3 = simple;
  version3.version = 3;
  PcxFields three_rows = simple;
  three_rows.ymax = 2;
  PcxFields narrow = simple;  // two bytes a line: a window of four bytes
  narrow.xmax = 1, narrow.ymax = 2, narrow.bytes_per_line = 2;
  PcxFields huge_line = simple;
  // Twice 50000 bytes would be needed as the window for one line, and this case must end in
  // run-time error 201.
  huge_line.xmax = 49999, huge_line.bytes_per_line = 50000;
  PcxFields long_line = simple;  // its window of 60000 bytes is more than the reader may index
  long_line.ymax = 0, long_line.bytes_per_line = 30000;
  Bytes long_line_runs;
  // FF is the longest run, 63 pixels. Encoded this way the whole line takes 954 bytes, so it is
  // complete long before the index reaches its limit.
  for (int i = 0; i < 476; ++i) long_line_runs.insert(long_line_runs.end(), {0xFF, 5});
  long_line_runs.insert(long_line_runs.end(), {0xCC, 5});  // 476 * 63 + 12 = 30000
  // Runs of count 0 use up input without producing a pixel. These take 49154 bytes, so the reader
  // hits its index limit before the line is complete.
  Bytes long_line_empty_runs;
  for (int i = 0; i < 24577; ++i)
    long_line_empty_runs.insert(long_line_empty_runs.end(), {0xC0, 0});
  // Seven bytes, matching the offset of 7 in the cases that put them before the picture.
  const Bytes junk = {'J', 'U', 'N', 'K', 0, 1, 2};

  // A run longer than the rest of its line loses the surplus: after a 1, C5 06 fills three pixels
  // and the next line starts fresh. A negative picture draws 255 - v, so 10h becomes EFh. A
  // trailer needs both enough bytes and its mark: one file is too short for it, another is long
  // enough but has no mark at that place, and both fall back to the header's colours. The
  // big-endian ELF counts as no header, so the picture is looked for at byte 0, where no PCX
  // begins.
  return {
      {"LiteralsAndRuns", PcxWithTrailer(simple, kSimpleData), 0, true, kSimpleRows,
       PaletteFrom::kTrailer},
      {"RunOfCountZeroWritesNothing",
       PcxWithTrailer(simple, {0xC0, 0x55, 1, 2, 0xC2, 9, 0xC4, 8}),
       0,
       true,
       {{1, 2, 9, 9}, {8, 8, 8, 8}},
       PaletteFrom::kTrailer},
      {"RunPastLineEndIsClipped",
       PcxWithTrailer(simple, {1, 0xC5, 6, 8, 8, 8, 8}),
       0,
       true,
       {{1, 6, 6, 6}, {8, 8, 8, 8}},
       PaletteFrom::kTrailer},
      {"NegativeInvertsLiteralsAndRuns",
       PcxWithTrailer(simple, {0, 0xC2, 0xFF, 0x10, 0xC4, 0x0F}),
       0,
       false,
       {{255, 0, 0, 0xEF}, {0xF0, 0xF0, 0xF0, 0xF0}},
       PaletteFrom::kTrailer},
      {"OriginOnlyEntersTheSize", PcxWithTrailer(origin, kSimpleData), 0, true, kSimpleRows,
       PaletteFrom::kTrailer},
      {"WidthBeyondLineDrawsDecodedBytesOnly", PcxWithTrailer(wide, kSimpleData), 0, true,
       kSimpleRows, PaletteFrom::kTrailer},
      {"WidthNotPositiveDrawsNothing",
       PcxWithTrailer(no_width, kSimpleData),
       0,
       true,
       {},
       PaletteFrom::kTrailer},
      {"HeightNotPositiveDrawsNothing",
       PcxWithTrailer(no_height, kSimpleData),
       0,
       true,
       {},
       PaletteFrom::kTrailer},
      {"OtherDepthDrawsNothing",
       PcxWithTrailer(one_bit, kSimpleData),
       0,
       true,
       {},
       PaletteFrom::kTrailer},
      {"BadManufacturerDrawsNothing",
       PcxWithTrailer(not_pcx, kSimpleData),
       0,
       true,
       {},
       PaletteFrom::kUnchanged},
      {"NotRunLengthDrawsNothing",
       PcxWithTrailer(not_rle, kSimpleData),
       0,
       true,
       {},
       PaletteFrom::kUnchanged},
      {"Version3KeepsThePalette", PcxWithTrailer(version3, kSimpleData), 0, true, kSimpleRows,
       PaletteFrom::kUnchanged},
      {"FileTooShortForTrailerTakesHeaderPalette", Pcx(simple, kSimpleData), 0, true, kSimpleRows,
       PaletteFrom::kHeader16},
      {"NoTrailerMarkTakesHeaderPalette", Concat({MzPrefix(2, 0, 1024), Pcx(simple, kSimpleData)}),
       0, true, kSimpleRows, PaletteFrom::kHeader16},
      {"MzPartlyUsedLastPage", Concat({MzPrefix(2, 88, 600), PcxWithTrailer(simple, kSimpleData)}),
       0, true, kSimpleRows, PaletteFrom::kTrailer},
      {"MzWholePages", Concat({MzPrefix(2, 0, 1024), PcxWithTrailer(simple, kSimpleData)}), 0, true,
       kSimpleRows, PaletteFrom::kTrailer},
      {"OffsetBehindMzLoadImage",
       Concat({MzPrefix(2, 88, 600), junk, PcxWithTrailer(simple, kSimpleData)}), 7, true,
       kSimpleRows, PaletteFrom::kTrailer},
      {"WithoutHeaderOffsetCountsFromFileStart",
       Concat({junk, PcxWithTrailer(simple, kSimpleData)}), 7, true, kSimpleRows,
       PaletteFrom::kTrailer},
      {"NothingAppended", MzPrefix(2, 0, 1024), 0, true, {}, PaletteFrom::kUnchanged},
      {"Elf64TableLast", Concat({ElfTableLast(true), PcxWithTrailer(simple, kSimpleData)}), 0, true,
       kSimpleRows, PaletteFrom::kTrailer},
      {"Elf64SectionLast", Concat({ElfSectionLast(true), PcxWithTrailer(simple, kSimpleData)}), 0,
       true, kSimpleRows, PaletteFrom::kTrailer},
      {"Elf32TableLast", Concat({ElfTableLast(false), PcxWithTrailer(simple, kSimpleData)}), 0,
       true, kSimpleRows, PaletteFrom::kTrailer},
      {"Elf32SectionLast", Concat({ElfSectionLast(false), PcxWithTrailer(simple, kSimpleData)}), 0,
       true, kSimpleRows, PaletteFrom::kTrailer},
      {"BigEndianElfCountsAsNoHeader",
       Concat({ElfPrefix(true, 64, {{0, 0, 0}}, 128, 2), PcxWithTrailer(simple, kSimpleData)}),
       0,
       true,
       {},
       PaletteFrom::kUnchanged},
      {"CutInsidePixelDataDrawsWhatIsThere",
       Pcx(three_rows, {1, 2, 3, 4, 5, 6}),
       0,
       true,
       {{1, 2, 3, 4}, {5, 6}},
       PaletteFrom::kHeader16},
      {"CutInsideRunStops",
       Pcx(three_rows, {1, 2, 3, 4, 0xC3}),
       0,
       true,
       {{1, 2, 3, 4}},
       PaletteFrom::kHeader16},
      // A window of four bytes ends inside the run C1 07: the line ends after the 1, and the
      // next line is read from the run on.
      {"WindowEndingInsideRunEndsTheLine",
       Pcx(narrow, {1, 0xC0, 0, 0xC1, 7, 8, 9}),
       0,
       true,
       {{1}, {7, 8}, {9}},
       PaletteFrom::kHeader16},
      {"CutInsideHeaderIsAShortRead",
       Truncated(PcxHeader(simple), 60),
       0,
       true,
       {},
       PaletteFrom::kUnchanged,
       100},
      {"LoadImageBeyondFileIsAShortRead",
       MzPrefix(8, 0, 64),
       0,
       true,
       {},
       PaletteFrom::kUnchanged,
       100},
      {"LineBeyondBufferLimitIsARangeError",
       PcxWithTrailer(huge_line, {}),
       0,
       true,
       {},
       PaletteFrom::kTrailer,
       201},
      {"LongLineWithinBufferLimitIsDrawn",
       PcxWithTrailer(long_line, long_line_runs),
       0,
       true,
       {{5, 5, 5, 5}},
       PaletteFrom::kTrailer},
      {"EncodingBeyondBufferLimitIsARangeError",
       PcxWithTrailer(long_line, Concat({long_line_empty_runs, long_line_runs})),
       0,
       true,
       {},
       PaletteFrom::kTrailer,
       201},
      {"MissingFileDrawsNothing", {}, 0, true, {}, PaletteFrom::kUnchanged, 0, true},
  };
}

class PictureReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PictureReaderTest, DrawsAndDelivers) {
  const ReaderCase& c = GetParam();
  ProgramRig rig;
  rig.OpenMenu(2);
  rig.pc.SetProgramPath(c.missing ? (testing::PrivateTempDir() / "no_such_file").string()
                                  : WriteTempFile(c.name + ".exe", c.file));
  // Paints the whole screen in a colour the pictures do not use, so that any pixel the reader
  // touches shows.
  rig.gd.SetFillStyle(1, kBackground);
  rig.gd.Bar(0, 0, 639, 479);
  DacPalette palette;
  palette.rgb.fill(kPaletteBefore);

  // Stays empty when the reader returns normally, which tells a normal return from a halt with
  // code 0.
  std::optional<int> halted;
  try {
    ReadAppendedPicture(rig.p, c.offset, kX, kY, c.positive, palette);
  } catch (const ProgramStop& h) {
    if (!h.halted()) throw;
    halted = h.code;
  }
  if (c.exit_code != 0) {
    ASSERT_EQ(halted, c.exit_code);
    EXPECT_NE(rig.host.error_transcript().find("Laufzeitfehler " + std::to_string(c.exit_code)),
              std::string::npos)
        << rig.host.error_transcript();
  } else {
    ASSERT_FALSE(halted.has_value()) << "halted with " << *halted;
  }

  for (int i = 0; i < 768; ++i) {
    uint8_t want = kPaletteBefore;
    // Byte 300 of a trailer, for example, holds 300 mod 256 = 44 and must arrive as 11. With the
    // header's colours, bytes from 48 on keep the value set before.
    if (c.palette == PaletteFrom::kTrailer) want = static_cast<uint8_t>((i & 255) >> 2);
    if (c.palette == PaletteFrom::kHeader16 && i < 48) want = static_cast<uint8_t>(i);
    ASSERT_EQ(palette.rgb[i], want) << "palette byte " << i;
  }
  // The exit hook closed graphics on the way out.
  if (halted) {
    // Graphics being closed, there is no frame left to examine, so the pixel checks are skipped.
    EXPECT_FALSE(rig.gd.IsGraphicsOpen());
    return;
  }

  const Surface& s = *rig.gd.Frame();
  for (size_t r = 0; r < c.rows.size(); ++r) {
    const int y = kY + static_cast<int>(r);
    for (size_t i = 0; i < c.rows[r].size(); ++i) {
      EXPECT_EQ(s.At(kX + static_cast<int>(i), y), c.rows[r][i]) << "row " << r << " pixel " << i;
    }
    // The pixel right behind the drawn part must be untouched. This catches runs that were not
    // clipped and lines drawn to the header's width instead of the decoded length.
    EXPECT_EQ(s.At(kX + static_cast<int>(c.rows[r].size()), y), kBackground) << "row " << r;
    EXPECT_EQ(s.At(kX - 1, y), kBackground) << "row " << r;
  }
  // Covers one column left of the widest picture, 8 pixels, to one right of it. When no rows are
  // expected, the lower line is the picture's own first line, so this also proves that nothing was
  // drawn.
  for (int x = kX - 1; x < kX + 9; ++x) {
    EXPECT_EQ(s.At(x, kY - 1), kBackground) << "above, x " << x;
    EXPECT_EQ(s.At(x, kY + static_cast<int>(c.rows.size())), kBackground) << "below, x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureReaderTest, ::testing::ValuesIn(ReaderCases()),
                         [](const auto& info) { return info.param.name; });

TEST(FindAppendedDataTest, ReportsSizeAndLoadImageEnd) {
  struct Case {
    const char* name;
    Bytes file;
    uint32_t image_end;
    bool appended;
  };
  // An MZ image ends at (pages - 1) * 512 plus the bytes of the last page, or at pages * 512 when
  // that field is 0: 512 + 88 = 600, and 8 * 512 = 4096. The file of 64 bytes that claims 4096
  // still counts as having data appended, which lets the reader go on and report the short read.
  const Case cases[] = {
      {"mz", Concat({MzPrefix(2, 88, 600), Bytes(10, 1)}), 600, true},
      {"mz-nothing-behind", MzPrefix(2, 88, 600), 600, false},
      {"mz-shorter-than-claimed", MzPrefix(8, 0, 64), 4096, true},
      {"elf64-table-last", ElfTableLast(true), 392, false},
      {"elf32-section-last", Concat({ElfSectionLast(false), Bytes(3, 1)}), 500, true},
      {"neither", Bytes(100, 7), 0, true},
  };
  for (const Case& c : cases) {
    // Both start at a wrong value, so that the expected end of 0 for a file without a header has
    // to be written by the call.
    uint32_t size = 1, end = 1;
    const bool appended = FindAppendedData(MemoryBytes(c.file), size, end);
    EXPECT_EQ(size, c.file.size()) << c.name;
    EXPECT_EQ(end, c.image_end) << c.name;
    EXPECT_EQ(appended, c.appended) << c.name;
  }
}

// The program file's name is told with the run-time error; a name that would command the
// terminal reaches it escaped.
TEST(PictureReaderMessageTest, AShortReadNamesTheFileEscaped) {
  ProgramRig rig;
  rig.OpenMenu(2);
  // The name holds a terminal sequence that sets the window title, begun by 1B and ended by 07.
  // Sixty of the 128 header bytes force the run-time error that prints it.
  rig.pc.SetProgramPath(WriteTempFile("cut\x1b]0;owned\x07.exe", Truncated(PcxHeader({}), 60)));
  DacPalette palette;
  EXPECT_EQ(testing::StopOf([&] { ReadAppendedPicture(rig.p, 0, kX, kY, true, palette); }),
            ProgramStop::Why::kHalt);
  const std::string said = rig.host.error_transcript();
  EXPECT_NE(said.find("cut\\x1b]0;owned\\x07.exe"), std::string::npos) << said;
  // The readable form being present is not enough; the raw escape byte must be absent from the
  // whole output.
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
}

// A program file that cannot be one shows no picture, is named on stderr, and the run goes on;
// a large one is read only as far as its header says (here: no picture at its start).
TEST(PictureReaderMessageTest, HostileProgramFilesAreSaidAndShowNothing) {
  for (const HostileFile& f : HostileFiles()) {
    SCOPED_TRACE(f.name);
    ProgramRig rig;
    rig.OpenMenu(2);
    rig.pc.SetProgramPath(f.path);
    DacPalette palette;
    ReadAppendedPicture(rig.p, 0, kX, kY, true, palette);
    const std::string said = rig.host.error_transcript();
    // Size alone is no reason to complain: this file is opened, has no picture at its start and
    // stays without a message.
    if (f.refusal == FileRefusal::kTooLarge) {
      EXPECT_EQ(said, "");
    } else {
      // Searching backwards from position 0 can match only there, so this tests that the output
      // begins with the text.
      EXPECT_EQ(said.rfind("rastex: Bilder nicht gelesen: " + f.path.string() + ": ", 0), 0u)
          << said;
      EXPECT_NE(said.find(f.why), std::string::npos) << said;
    }
    EXPECT_TRUE(rig.gd.IsGraphicsOpen()) << "the run goes on";
  }
}

// Random damage to well-formed program files: the run ends normally or with a documented
// run-time error, and nothing is drawn above or left of the picture's place.
TEST(PictureReaderFuzzTest, DamagedFilesEndSoundly) {
  PcxFields simple;
  const Bytes pcx = PcxWithTrailer(simple, kSimpleData);
  const std::vector<Bytes> bases = {
      pcx,
      Concat({MzPrefix(2, 88, 600), pcx}),
      Concat({ElfTableLast(true), pcx}),
      Concat({ElfSectionLast(false), pcx}),
  };
  // A fixed seed makes a failing iteration come back on the next run with the same standard
  // library.
  std::mt19937 rng(20260101);
  // Gives an index from 0 to n - 1, so n must not be 0.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const std::string path = (testing::PrivateTempDir() / "damaged.exe").string();
  std::unique_ptr<ProgramRig> rig;
  int halts = 0;
  for (int i = 0; i < 3000; ++i) {
    Bytes file = bases[pick(bases.size())];
    // Overwrites one to eight bytes, possibly the same one twice or with the value it already had.
    for (size_t n = 1 + pick(8); n > 0; --n) file[pick(file.size())] = static_cast<uint8_t>(rng());
    // One file in four is also cut, to any length from empty to complete.
    if (pick(4) == 0) file.resize(pick(file.size() + 1));
    WriteTempFile("damaged.exe", file);
    // A halt closes graphics, so a new rig is needed only after one; the others are reused to keep
    // 3000 rounds quick.
    if (!rig || !rig->gd.IsGraphicsOpen()) {
      rig = std::make_unique<ProgramRig>();
      rig->OpenMenu(2);
      rig->pc.SetProgramPath(path);
    }
    // The reused screen still shows the previous round's picture and has to be cleared before
    // stray pixels can be recognised.
    rig->gd.SetFillStyle(1, kBackground);
    rig->gd.Bar(0, 0, 639, 479);
    DacPalette palette;
    try {
      ReadAppendedPicture(rig->p, 0, kX, kY, pick(2) == 0, palette);
    } catch (const ProgramStop& h) {
      if (!h.halted()) throw;
      // 100 is the short read and 201 the range error that the cases above provoke singly.
      ASSERT_TRUE(h.code == 100 || h.code == 201 || h.code == 203) << "exit " << h.code;
      ++halts;
      continue;
    }
    // Damage can change the width and height in the header, so the picture may reach far right and
    // down. Only the row above it and the column to its left are certain to stay clear.
    const Surface& s = *rig->gd.Frame();
    for (int x = 0; x < 640; ++x) ASSERT_EQ(s.At(x, kY - 1), kBackground) << "iteration " << i;
    for (int y = 0; y < 480; ++y) ASSERT_EQ(s.At(kX - 1, y), kBackground) << "iteration " << i;
    // Whatever palette was delivered, its values must fit the six-bit DAC.
    for (uint8_t v : palette.rgb) ASSERT_LE(v, 63);
  }
  EXPECT_GT(halts, 0) << "the damage should reach the short-read paths too";
}

}  // namespace
}  // namespace rastex::testing
