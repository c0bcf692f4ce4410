/*
 * Feeds EDIDs of copied monitors, whole or with single bytes changed, to the monitor page and
 * checks what it says and draws. The text tests fill a MonitorFacts by hand, let
 * ComposeMonitorPage turn it into lines, and look these up by label or search them as one text.
 * The BIOS and host tests get the facts from ReadMonitorFacts instead, and the drawing tests look
 * at the pixels DrawMonitorPage leaves. Those go through a ProgramRig: the host config is filled
 * first, then the rig is built from it, the menu opened, and only then the page read or drawn.
 */
#include "info/monitor_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/graphics_setup.h"
#include "info_fixture.h"
#include "platform/edid/edid.h"
#include "platform/headless/scripted_host.h"
#include "support/hostile_files.h"

namespace rastex {
namespace {

using testing::ExpectTextInsideViewport;
using testing::FindColor;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramRig;
using testing::Snapshot;

const std::filesystem::path kData = std::filesystem::path(RASTEX_SOURCE_DIR) / "tests/edid/data";

// The bytes of one of the copied monitors (hex text).
std::vector<uint8_t> Monitor(const std::string& file) {
  // A failed decode is reported with the file name and the decoder's reason, but does not stop the
  // test: the caller goes on with an empty vector. Code that indexes the result therefore relies
  // on the file having decoded.
  std::ifstream in(kData / file);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto bytes = edid::EdidFileBytes(text.str(), &error);
  EXPECT_TRUE(bytes) << file << ": " << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

// The base for the byte edits below: a test changes one property of this EDID and leaves the rest
// as the monitor gave it.
const char* const kAoc = "Analog_AOC_AOC2050_82AE9A3F8E6D.txt";     // 1600x900, analog
const char* const kRoku = "Digital_Roku_RKU7824_4B23ACAD6432.txt";  // 3840x2160, many modes

// Returns the first line with this label. A label that is absent gives a text no page line is
// expected to hold, such as "(no HDR:)", so a failed comparison names the label, and a test can
// also ask for absence. Continuation lines have an empty label and are not reached this way;
// AllText finds those.
std::string Value(const std::vector<PageLine>& lines, const std::string& label) {
  for (const PageLine& l : lines) {
    if (l.label == label) return l.value;
  }
  return "(no " + label + ")";
}

// Puts label and value of each line on a row of their own, for searches where the label does not
// matter or where a label such as "Hinweis:" may occur more than once.
std::string AllText(const std::vector<PageLine>& lines) {
  std::string text;
  for (const PageLine& l : lines) text += l.label + " " + l.value + "\n";
  return text;
}

// The same bytes with `change` made and the checksum right again.
std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, void (*change)(std::vector<uint8_t>&)) {
  // Only the first block is mended, so a change must stay within it, and the bytes must hold at
  // least that one block. All 128 bytes of a block have to add up to 0 modulo 256: if the first
  // 127 add up to 0x37, the last becomes 0xC9, since 0x37 + 0xC9 = 0x100.
  change(bytes);
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < edid::kBlockSize; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  bytes[edid::kBlockSize - 1] = static_cast<uint8_t>(-sum);
  return bytes;
}

// "1:1" only for the native size the EDID states; "skaliert" only behind a digital input (an
// analog one may lead to a tube); no verdict where the EDID names no native size.
TEST(MonitorPage, TheNowLineSaysOneToOneOnlyForTheNativeSize) {
  const std::vector<uint8_t> aoc = Monitor(kAoc);  // analog, 1.3, 1600x900 flagged preferred
  // Bit 1 of byte 24 is what marks the first timing as preferred. With it cleared the 1600x900
  // timing is still in the EDID, but the page may no longer call it native.
  const std::vector<uint8_t> aoc_unflagged =
      Changed(aoc, [](std::vector<uint8_t>& b) { b[24] &= ~0x02; });
  // Bit 7 of byte 20 says digital input. The timings stay as they were, so the wording can differ
  // from the analog case only because of the input.
  const std::vector<uint8_t> aoc_digital =
      Changed(aoc, [](std::vector<uint8_t>& b) { b[20] = 0x80; });
  struct Case {
    // A reference, not a copy: the loop below recognises the unflagged EDID by its address.
    const std::vector<uint8_t>& edid;
    DesktopMode desktop;
    const char* says;
  };
  // Both sides must match for 1:1: 1600x1200 has the native width but not the native height, so it
  // counts as scaled. Its refresh rate of 0 means unknown, and the page then leaves out the "Hz"
  // part.
  const Case cases[] = {
      {aoc, {1600, 900, 60}, "1600x900 60 Hz - 1:1, die native Auflösung des Bildschirms"},
      {aoc,
       {1280, 1024, 60},
       "1280x1024 60 Hz - analoger Eingang: ein Röhrenmonitor hat kein Pixelraster; ein "
       "Flachbildschirm zeigt 1600x900 1:1"},
      {aoc_digital,
       {1600, 1200, 0},
       "1600x1200 - ACHTUNG: nicht nativ, der Bildschirm skaliert auf 1600x900 (unscharf)"},
      {aoc_digital, {1600, 900, 60}, "1600x900 60 Hz - 1:1, die native Auflösung des Bildschirms"},
      {aoc_unflagged,
       {1600, 900, 60},
       "1600x900 60 Hz - ob 1:1, bleibt offen: die EDID nennt keine native Auflösung"},
  };
  for (const Case& c : cases) {
    MonitorFacts facts;
    facts.edid = c.edid;
    facts.desktop = c.desktop;
    const auto lines = ComposeMonitorPage(facts, 200);
    EXPECT_EQ(Value(lines, "Jetzt:"), c.says);
    if (&c.edid == &aoc_unflagged) {
      EXPECT_EQ(Value(lines, "Nativ:"), "nicht angegeben");
    }
  }
}

TEST(MonitorPage, TellsTheMonitorsFacts) {
  const std::string pnp = ::testing::TempDir() + "/rastex_monitor_page_pnp.txt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the page reads it. Each line of the list is a code, a tab and the maker's name.
  std::ofstream(pnp) << "AOC\tAOC International\n";
  MonitorFacts facts;
  facts.edid = Monitor(kAoc);
  facts.desktop = DesktopMode{1600, 900, 60};
  facts.pnp_list = pnp;
  const auto lines = ComposeMonitorPage(facts, 200);
  EXPECT_EQ(Value(lines, "Hersteller:"), "AOC International (AOC)");
  // The product code is the same number as the name, read as hex: 0x2050 = 8272.
  EXPECT_EQ(Value(lines, "Modell:"), "2050, Produktcode 8272");
  EXPECT_EQ(Value(lines, "Seriennummer:"), "DXBC5HA014159, Nummer 14159");
  EXPECT_EQ(Value(lines, "Hergestellt:"), "Woche 21 2012");
  // The diagonal comes from the millimetres, not from the rounded centimetres shown beside it: the
  // root of 443² + 249² is about 508.2 mm, or 20.0 inches, while 44 x 25 cm would give 19.9.
  EXPECT_EQ(Value(lines, "Größe:"), "44 x 25 cm, Diagonale 20,0 Zoll");  // 443 x 249 mm
  EXPECT_EQ(Value(lines, "Eingang:"), "analog");
  EXPECT_EQ(Value(lines, "Nativ:"), "1600x900, 60,000 Hz");
  EXPECT_EQ(Value(lines, "Gamma:"), "2,20");
  EXPECT_EQ(Value(lines, "Farben (x/y):"),
            "Rot 0,638/0,349  Grün 0,330/0,608  Blau 0,154/0,059  Weiß 0,313/0,329");
  EXPECT_EQ(Value(lines, "Farbumfang:"),
            "deckt sRGB zu 89,0 %, DCI-P3 zu 70,6 %, BT.2020 zu 50,7 % ab");
  EXPECT_EQ(Value(lines, "Grenzen:"), "50-76 Hz vertikal, 30-83 kHz horizontal, bis 140 MHz");
  EXPECT_EQ(Value(lines, "EDID:"), "1.3, Prüfsummen in Ordnung");
  EXPECT_EQ(Value(lines, "Modi (Hz):"),
            "640x480 59,94/66,67/72,81/75,00  720x400 70,08  800x600 56,25/60,32/72,19/75,00  "
            "832x624 74,55  1024x768 60,00/70,07/75,03  1280x720 60,00  1600x900* 60,00+");
  EXPECT_THAT(AllText(lines), HasSubstr("* native Größe, + bevorzugt"));
  EXPECT_EQ(Value(lines, "HDR:"), "(no HDR:)");  // an analog input has none to tell
  std::remove(pnp.c_str());

  // A list that does not exist leaves the bare code and no note. This differs from a list that
  // exists but cannot be read, which the next test covers.
  facts.pnp_list = pnp + ".missing";
  EXPECT_EQ(Value(ComposeMonitorPage(facts, 200), "Hersteller:"), "AOC");
  EXPECT_THAT(AllText(ComposeMonitorPage(facts, 200)), Not(HasSubstr("Herstellerliste")))
      << "no list is no fault";
}

// A maker list that is there but cannot be read is named on the page, with why.
TEST(MonitorPage, AMakerListThatCannotBeReadIsNamed) {
  MonitorFacts facts;
  facts.edid = Monitor(kAoc);
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    // Only the list changes from pass to pass. The page must still fall back to the code, and its
    // note must carry the path as well as the reason, so the user can find the file.
    facts.pnp_list = f.path.string();
    const auto lines = ComposeMonitorPage(facts, 200);
    EXPECT_EQ(Value(lines, "Hersteller:"), "AOC");
    EXPECT_THAT(AllText(lines), HasSubstr("Hinweis:"));
    EXPECT_THAT(AllText(lines),
                HasSubstr("Herstellerliste nicht gelesen: " + f.path.string() + ": "));
    EXPECT_THAT(AllText(lines), HasSubstr(f.why));
  }
}

// Names, serials, dates and notes as the page words them, on the AOC's bytes changed.
TEST(MonitorPage, NamesSerialsDatesAndNotes) {
  const std::string pnp = ::testing::TempDir() + "/rastex_monitor_page_codes.txt";
  std::ofstream(pnp) << "VQ@\tVision Quest\n";
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(std::vector<uint8_t>&);
    const char* label;
    const char* says;
  };
  // The year byte counts from 1990: 33 gives 2023. The maker bytes 0x5A20 hold three letters of
  // five bits, 22, 17 and 0, which are V, Q and "@", the character before A. In the last case byte
  // 56 and the upper half of byte 58 together are the width of the first timing; both are cleared
  // while the height stays 900, so "0x900" in the note means 0 by 900 and is no hex number.
  const Case cases[] = {
      {"a week past 54 keeps its year", [](std::vector<uint8_t>& b) { b[16] = 108, b[17] = 33; },
       "Hergestellt:", "2023, Woche 108 ungültig"},
      {"a filler serial and none in words",
       [](std::vector<uint8_t>& b) {
         // Four bytes of 0x01 make the number 0x01010101 = 16843009, which the page shows as a
         // placeholder rather than a serial.
         b[12] = b[13] = b[14] = b[15] = 0x01;
         // The descriptors start at byte 54 and are 18 bytes long, so the fourth begins at 108 and
         // its type is at 111.
         b[111] = 0x10;  // the serial descriptor becomes a dummy one
       },
       "Seriennummer:", "keine (Platzhalter 16843009)"},
      {"a code with letter 0, looked up", [](std::vector<uint8_t>& b) { b[8] = 0x5A, b[9] = 0x20; },
       "Hersteller:", "Vision Quest (VQ@)"},
      {"a first timing 0 pixels wide", [](std::vector<uint8_t>& b) { b[56] = 0, b[58] &= 0x0F; },
       "Hinweis:", "eine Zeitvorgabe von 0x900 Bildpunkten in Block 0 übergangen (unmöglich)"},
  };
  for (const Case& c : cases) {
    MonitorFacts facts;
    facts.edid = Changed(Monitor(kAoc), c.change);
    facts.pnp_list = pnp;
    EXPECT_EQ(Value(ComposeMonitorPage(facts, 200), c.label), c.says) << c.what;
  }
  std::remove(pnp.c_str());
}

// A digital gaming monitor with HDR, adaptive sync and DisplayID: what it says of each.
TEST(MonitorPage, TellsADigitalMonitorsFacts) {
  MonitorFacts facts;
  facts.edid = Monitor("Digital_ASUS_AUS2705_C1855B76F770.txt");
  // The desktop's rate is a whole number and the EDID's is 144,006 Hz. The page still says 1:1, so
  // the verdict must not hang on the two rates being equal.
  facts.desktop = DesktopMode{2560, 1440, 144};
  const auto lines = ComposeMonitorPage(facts, 200);
  EXPECT_EQ(Value(lines, "Eingang:"), "digital, 10 Bit je Farbe, DisplayPort");
  EXPECT_EQ(Value(lines, "Nativ:"), "2560x1440, 144,006 Hz");
  EXPECT_EQ(Value(lines, "Jetzt:"), "2560x1440 144 Hz - 1:1, die native Auflösung des Bildschirms");
  EXPECT_EQ(Value(lines, "Farbumfang:"),
            "deckt sRGB zu 100,0 %, DCI-P3 zu 93,6 %, BT.2020 zu 69,1 % ab");
  EXPECT_EQ(Value(lines, "HDR:"),
            "PQ (HDR10), HDR-Gamma, SDR, Inhalt bis 604 Nits, Bildmittel bis 604 Nits, "
            "Schwarz ab 0,0000 Nits");
  EXPECT_EQ(Value(lines, "VRR:"), "48-170 Hz (aus den Grenzen)");
  EXPECT_EQ(Value(lines, "Farbräume:"), "BT2020cYCC, BT2020YCC, BT2020RGB");
  EXPECT_THAT(AllText(lines), HasSubstr("1920x1080 50,00/60,00/100,00/120,00"));
  EXPECT_THAT(AllText(lines), HasSubstr("2560x1440* 59,95/99,95/120,00/144,01+/170,00"));

  // Without the base block's word that its timing is native, DisplayID's native size counts.
  facts.edid = Changed(facts.edid, [](std::vector<uint8_t>& b) { b[24] &= ~0x02; });
  // The edit touched only the base block, so the DisplayID data is still as the monitor sent it.
  // The page now takes the size from there and says so.
  EXPECT_EQ(Value(ComposeMonitorPage(facts, 200), "Nativ:"),
            "2560x1440, 144,006 Hz (laut DisplayID)");
}

// The share of each standard triangle the primaries cover (the geometry is tested beside the
// decoder); primaries all in one point are no gamut to speak of.
TEST(MonitorPage, CoverageOfTheStandardTriangles) {
  struct Case {
    edid::Chromaticity r, g, b;
    const char* says;
  };
  // The second case has a triangle of no area, so there is no share to compute and the page must
  // say so instead of giving percentages.
  const Case cases[] = {
      // sRGB itself, as ten bits hold it: a hair inside
      {{0.64, 0.33},
       {0.30, 0.60},
       {0.15, 0.06},
       "deckt sRGB zu 99,8 %, DCI-P3 zu 73,6 %, BT.2020 zu 52,8 % ab"},
      {{0.3, 0.3}, {0.3, 0.3}, {0.3, 0.3}, "nicht angegeben"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Monitor(kAoc);
    // Stores a coordinate as ten bits: the upper eight in a byte of their own, the lower two at
    // `shift` in a byte shared with other coordinates, whose bits the mask keeps. Red x 0.64 gives
    // 655.36, rounded to 655: byte 27 gets 163, and the top two bits of byte 25 get 3, as 163 * 4
    // + 3 = 655.
    auto put = [&](int hi, int lo_byte, int shift, double v) {
      const int raw = static_cast<int>(std::lround(v * 1024));
      bytes[static_cast<size_t>(hi)] = static_cast<uint8_t>(raw >> 2);
      bytes[static_cast<size_t>(lo_byte)] = static_cast<uint8_t>(
          (bytes[static_cast<size_t>(lo_byte)] & ~(3 << shift)) | (raw & 3) << shift);
    };
    put(27, 25, 6, c.r.x);
    put(28, 25, 4, c.r.y);
    put(29, 25, 2, c.g.x);
    put(30, 25, 0, c.g.y);
    put(31, 26, 6, c.b.x);
    put(32, 26, 4, c.b.y);
    MonitorFacts facts;
    // The checksum is not mended here. The page reads a block whose sum is wrong all the same, as
    // the wrong checksum case of the next test shows.
    facts.edid = bytes;
    EXPECT_EQ(Value(ComposeMonitorPage(facts, 200), "Farbumfang:"), c.says);
  }
}

TEST(MonitorPage, SaysSoWhenThereIsNothingToTell) {
  std::vector<uint8_t> bad_sum = Monitor(kAoc);
  // One flipped bit in the checksum byte leaves the contents intact, so the page has to warn and
  // still tell the facts.
  bad_sum[127] ^= 1;
  struct Case {
    const char* what;
    bool vesa;
    std::vector<uint8_t> edid;
    const char* says;
  };
  // An empty EDID gets a different message depending on whether there is a VESA BIOS at all:
  // without one the page must not blame the monitor. The garbage is a full block long, so it is
  // refused for its missing header and not for its length.
  const Case cases[] = {
      {"no EDID", true, {}, "Der Bildschirm meldet keine EDID"},
      {"garbage", true, std::vector<uint8_t>(128, 0x41), "nicht lesbar: kein EDID-Kopf"},
      {"no VESA BIOS", false, {}, "Ohne VESA-BIOS"},
      {"a wrong checksum", true, bad_sum, "Prüfsumme FALSCH in Block 0 (trotzdem gelesen)"},
  };
  for (const Case& c : cases) {
    MonitorFacts facts;
    facts.vesa = c.vesa;
    facts.edid = c.edid;
    facts.desktop = DesktopMode{1024, 768, 60};
    const std::string text = AllText(ComposeMonitorPage(facts, 80));
    EXPECT_THAT(text, HasSubstr(c.says)) << c.what;
  }
}

TEST(MonitorPage, DesktopModeFromTheBiosOemString) {
  struct Case {
    const char* oem;
    std::optional<DesktopMode> mode;
  };
  // The second string has a colon inside the monitor's name, so the size cannot be sought after
  // the first colon. A string without a rate gives 0 Hz; one without a size gives no mode at all,
  // even when other text follows the colon.
  const Case cases[] = {
      {"rastex VBE on x11, display 0: 1920x1080 60 Hz", DesktopMode{1920, 1080, 60}},
      {"rastex VBE on x11, display 0 (HDMI-1: left): 2560x1440 144 Hz",
       DesktopMode{2560, 1440, 144}},
      {"rastex VBE on scripted, display 0: 800x600", DesktopMode{800, 600, 0}},
      {"rastex VBE on none, no display", std::nullopt},
      {"rastex VBE on x11, display 0: soon", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto m = DesktopModeFromOem(c.oem);
    ASSERT_EQ(m.has_value(), c.mode.has_value()) << c.oem;
    // The ASSERT above made sure that both are empty here, so there is nothing to compare.
    if (!m) continue;
    EXPECT_EQ(m->width, c.mode->width) << c.oem;
    EXPECT_EQ(m->height, c.mode->height) << c.oem;
    EXPECT_EQ(m->refresh_hz, c.mode->refresh_hz) << c.oem;
  }
}

// Through the emulated BIOS: the EDID by DDC, the desktop from the OEM string.
TEST(MonitorPage, ReadsItsFactsFromTheBios) {
  ScriptedHostConfig config;
  config.edid = Monitor(kRoku);
  config.display.desktop_width = 3840;
  config.display.desktop_height = 2160;
  config.display.refresh_hz = 30;
  ProgramRig g("", config);
  // The menu runs in mode 2, 640x480, yet the width expected below is 3840: the facts are about
  // the desktop, not about the mode the program draws in.
  g.OpenMenu(2);
  const MonitorFacts facts = ReadMonitorFacts(g.p);
  EXPECT_TRUE(facts.vesa);
  EXPECT_EQ(facts.edid, config.edid);
  ASSERT_TRUE(facts.desktop);
  EXPECT_EQ(facts.desktop->width, 3840);
  EXPECT_THAT(Value(ComposeMonitorPage(facts, 80), "Jetzt:"), HasSubstr("1:1"));

  // The EDID stays and only the desktop shrinks. A new rig is built, since the first was made from
  // the earlier settings.
  config.display.desktop_width = 1920;
  config.display.desktop_height = 1080;
  ProgramRig scaled("", config);
  scaled.OpenMenu(2);
  EXPECT_THAT(Value(ComposeMonitorPage(ReadMonitorFacts(scaled.p), 200), "Jetzt:"),
              HasSubstr("1920x1080 30 Hz - ACHTUNG: nicht nativ"));

  config.vesa = false;
  ProgramRig without("", config);
  without.OpenMenu(2);
  EXPECT_FALSE(ReadMonitorFacts(without.p).vesa);
}

// Builds a monitor as a host would list it. y is not set and stays 0, which the page shows as the
// last "+0". An empty EDID will do where a test takes the page's facts from elsewhere.
MonitorInfo Output(const char* connector, const std::vector<uint8_t>& edid, int x, int width,
                   int height) {
  MonitorInfo m;
  m.name = m.connector = connector;
  m.edid = edid;
  m.x = x;
  m.width = width;
  m.height = height;
  return m;
}

// With several monitors the page says which is which and marks the one its facts are of.
TEST(MonitorPage, ListsSeveralMonitorsAndMarksTheChosenOne) {
  const MonitorInfo a = Output("DP-1", {}, 0, 1600, 900);
  const MonitorInfo b = Output("HDMI-A-1", {}, 1600, 3840, 2160);
  // `chosen` counts from 0 while the page counts from 1, so 1 marks the line "2: HDMI-A-1". The
  // sizes read width x height + x + y. The empty line that ends each head separates the list from
  // the facts and belongs to the list.
  const struct {
    std::vector<MonitorInfo> monitors;
    std::optional<int> chosen;
    Language language;
    std::vector<PageLine> head;  // the page's first lines
  } kCases[] = {
      {{a, b},
       1,
       Language::kGerman,
       {{"Monitore:", "1: DP-1, 1600x900+0+0"},
        {"", "2: HDMI-A-1, 3840x2160+1600+0 (gewählt)"},
        {"", "Taste m im Menü: der nächste Monitor"},
        {}}},
      {{a, b},
       0,
       Language::kEnglish,
       {{"Monitors:", "1: DP-1, 1600x900+0+0 (chosen)"},
        {"", "2: HDMI-A-1, 3840x2160+1600+0"},
        {"", "key m in the menu: the next monitor"},
        {}}},
      {{a, b},
       std::nullopt,
       Language::kGerman,
       {{"Monitore:", "1: DP-1, 1600x900+0+0"},
        {"", "2: HDMI-A-1, 3840x2160+1600+0"},
        {"", "Taste m im Menü: der nächste Monitor"},
        {}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.head.front().value);
    MonitorFacts facts;
    facts.edid = Monitor(kAoc);
    facts.monitors = c.monitors;
    facts.chosen = c.chosen;
    facts.language = c.language;
    const auto lines = ComposeMonitorPage(facts, 200);
    ASSERT_GE(lines.size(), c.head.size());
    EXPECT_EQ(std::vector<PageLine>(lines.begin(), lines.begin() + c.head.size()), c.head);
    // Without the list the page must equal what follows the head, line for line. `chosen` is left
    // set in this copy, so it may have no effect when there are no monitors to list.
    MonitorFacts alone = facts;
    alone.monitors.clear();
    EXPECT_EQ(std::vector<PageLine>(lines.begin() + c.head.size(), lines.end()),
              ComposeMonitorPage(alone, 200))
        << "the chosen monitor's facts follow";
  }
  MonitorFacts one;
  one.monitors = {a};
  one.chosen = 0;
  EXPECT_EQ(ComposeMonitorPage(one, 200), ComposeMonitorPage({}, 200)) << "one is no list";
}

// The chosen monitor is the one the host shows the frame on, each read from its own EDID.
TEST(MonitorPage, ReadsTheChosenMonitorFromTheHost) {
  ScriptedHostConfig config;
  config.monitors = {Output("DP-1", Monitor(kAoc), 0, 1600, 900),
                     Output("HDMI-A-1", Monitor(kRoku), 1600, 3840, 2160)};
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    // Has to come before the rig is built from the config. The second pass applies its monitor
    // over the first one's settings, so a leftover EDID would show up in the last comparison.
    ApplyMonitor(config, config.monitors[static_cast<size_t>(chosen)]);
    ProgramRig g("", config);
    g.OpenMenu(2);
    const MonitorFacts facts = ReadMonitorFacts(g.p);
    EXPECT_EQ(facts.monitors.size(), 2u);
    EXPECT_EQ(facts.chosen, chosen);
    EXPECT_EQ(facts.edid, config.monitors[static_cast<size_t>(chosen)].edid);
  }
}

// Judged from the drawn frame, as for the information pages: no ink on the window's right edge
// (where a cut line would end) or on its bottom row, with the longest page and the shortest.
TEST(MonitorPage, FitsItsWindowAtEverySize) {
  constexpr uint8_t kInk = 0;
  struct Size {
    int16_t mode;
    int width, height;  // of the display's own size, for the native mode
  };
  std::vector<Size> sizes;
  for (const auto& r : testing::kResolutions) sizes.push_back({r.mode, 0, 0});
  // Besides the common wide shapes there is a portrait one, which is short of columns, and a very
  // wide one, which is short of rows. The first pair is spelled out so that the type of the list
  // can be deduced.
  for (const auto& [w, h] : {std::pair{1920, 1080}, {3840, 2160}, {1080, 1920}, {2560, 1080}}) {
    sizes.push_back({kNativeMode, w, h});
  }
  for (const Size& size : sizes) {
    for (const bool with_edid : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(size.mode) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height) + (with_edid ? " with EDID" : " without"));
      ScriptedHostConfig config;
      if (with_edid) config.edid = Monitor(kRoku);
      if (size.mode == kNativeMode) {
        config.display.desktop_width = size.width;
        config.display.desktop_height = size.height;
        config.display.desktop_frame = true;
        config.display_modes.push_back({size.width, size.height});
      }
      ProgramRig g("", config);
      g.OpenMenu(size.mode);
      DrawMonitorPage(g.p);
      if (size.mode == kNativeMode) {
        // Makes sure the frame really has the size asked for; otherwise the check below would pass
        // or fail for some other size.
        ASSERT_EQ(Snapshot(g.gd).width(), size.width);
      }
      ExpectTextInsideViewport(g.gd, kInk);
    }
  }
}

// The CIE diagram goes beside the text where the window is wide, below it where it is tall, and
// is left out where neither leaves room; no text runs into it.
TEST(MonitorPage, TheGamutDiagramWhereThereIsRoom) {
  constexpr uint8_t kInk = 0;
  constexpr uint8_t kMonitorTriangle = 4;  // red
  struct Case {
    int width, height;
    bool drawn;
  };
  // The sizes stand on both sides of the limit: 1024x768 has no room for the diagram, 1280x1024
  // has.
  const Case cases[] = {{640, 480, false},  {1024, 768, false}, {1280, 1024, true},
                        {1920, 1080, true}, {1080, 1920, true}, {3840, 2160, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ScriptedHostConfig config;
    config.edid = Monitor("Digital_ASUS_AUS2705_C1855B76F770.txt");
    config.display.desktop_width = c.width;
    config.display.desktop_height = c.height;
    config.display.desktop_frame = true;
    config.display_modes.push_back({c.width, c.height});
    ProgramRig g("", config);
    g.OpenMenu(kNativeMode);
    DrawMonitorPage(g.p);
    const Surface s = Snapshot(g.gd);
    // The triangle's extent: the smallest box around its red.
    int x1 = s.width(), y1 = s.height(), x2 = -1, y2 = -1;
    // The box starts inside out, with x2 at -1, so x2 stays negative when no red pixel is found.
    // The test takes that to mean that no diagram was drawn.
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        if (s.At(x, y) != kMonitorTriangle) continue;
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
    }
    EXPECT_EQ(x2 >= 0, c.drawn);
    if (x2 >= 0) {
      // The whole box is searched, not just the triangle, so text beside its slanting sides counts
      // as running into it too.
      EXPECT_FALSE(FindColor(s, x1, y1, x2, y2, kInk)) << "text inside the diagram";
      const ViewPortType v = g.gd.GetViewSettings();
      EXPECT_FALSE(FindColor(s, v.x1, v.y2, v.x2, v.y2, kMonitorTriangle)) << "the legend cut";
    }
    ExpectTextInsideViewport(g.gd, kInk);
  }
}

}  // namespace
}  // namespace rastex
