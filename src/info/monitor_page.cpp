/*
 * Asks the VESA BIOS for the monitor's EDID and the desktop mode, turns both into German text
 * lines and draws them in the page box. Reading, composing and drawing are separate steps:
 * ReadMonitorFacts fills a MonitorFacts, ComposeMonitorPage makes PageLines from it without
 * touching the screen, and DrawMonitorPage places them row by row. Small helpers each phrase one
 * value from the decoded EDID and say so when it is not given. Long values are broken into further
 * lines before drawing, so one PageLine is one screen row.
 */
#include "info/monitor_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "info/info_pages.h"
#include "info/mode_list.h"
#include "info/text_window.h"
#include "info/vesa_query.h"
#include "platform/cp437.h"

namespace rastex {
namespace {

using edid::Chromaticity;
using edid::Edid;
using edid::Problem;
using edid::ProblemKind;

constexpr uint8_t kFirstRow = 3;
constexpr uint8_t kLabelColumn = 1;
constexpr uint8_t kValueColumn = 16;

// An empty string draws nothing and leaves the cursor alone, so a blank PageLine simply uses up a
// row.
void WriteAt(Program& p, uint8_t column, int row, const std::string& utf8) {
  if (utf8.empty()) return;
  GotoCell(p, column, static_cast<uint8_t>(row));
  p.gd.OutText(Cp437(utf8));
}
constexpr double kCmPerInch = 2.54;

// Red, green and blue corners in x/y, in the order TriangleArea receives them.
constexpr Chromaticity kSrgb[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
constexpr Chromaticity kP3[3] = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};

// Half the cross product of two sides. The absolute value makes the result independent of the
// order in which the corners run.
double TriangleArea(const Chromaticity& a, const Chromaticity& b, const Chromaticity& c) {
  return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

int AreaPercent(const Edid& e, const Chromaticity (&reference)[3]) {
  const double area = TriangleArea(e.red, e.green, e.blue);
  return static_cast<int>(
      std::lround(100 * area / TriangleArea(reference[0], reference[1], reference[2])));
}

// A number with a decimal comma.
std::string Decimal(double value, int digits) {
  // A value of 2.2 with two digits becomes "2,20"; a C locale setting that already prints a comma
  // passes through unchanged.
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string s = text;
  for (char& c : s) {
    if (c == '.') c = ',';
  }
  return s;
}

// Counts characters, not bytes, by skipping the UTF-8 continuation bytes (binary 10xxxxxx):
// "Größe" has 7 bytes but counts as 5.
size_t Columns(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

PageLine Row(const char* label, const std::string& value) { return {label, value}; }
PageLine Text(const std::string& text) { return {"", text, true}; }

// Falls back to the bare manufacturer code when the list yields no name for it.
std::string MakerText(const Edid& e, const std::string& pnp_list) {
  const std::string name = edid::MakerName(e.manufacturer, pnp_list);
  return name.empty() ? e.manufacturer : name + " (" + e.manufacturer + ")";
}

std::string ModelText(const Edid& e) {
  const std::string code = "Produktcode " + std::to_string(e.product);
  return e.name.empty() ? code : e.name + ", " + code;
}

// Text and number are separate EDID fields and either can be missing; a number of 0 counts as not
// given. With both the result reads like "ABC, Nummer 1234", with the number alone just "1234".
std::string SerialText(const Edid& e) {
  std::string text = e.serial_text;
  if (e.serial != 0) {
    text += (text.empty() ? "" : ", Nummer ") + std::to_string(e.serial);
  }
  return text.empty() ? "nicht angegeben" : text;
}

// Week 255 marks the year as a model year and week 0 means no week was given. The test for 255 has
// to come before the one for weeks above 54, which would otherwise catch it.
std::string GermanMadeText(const Edid& e) {
  const std::string year = std::to_string(e.year);
  if (e.week == 255) return "Modelljahr " + year;
  if (e.week == 0) return year;
  if (e.week > 54) return "unbekannt (Woche " + std::to_string(e.week) + " gibt es nicht)";
  return "Woche " + std::to_string(e.week) + " " + year;
}

std::string SizeText(const Edid& e) {
  if (e.width_cm == 0) return "nicht angegeben (Projektor oder veränderlich)";
  // The preferred timing's image size is in millimetres, finer than the centimetres.
  double w = e.width_cm * 10.0, h = e.height_cm * 10.0;
  // Both millimetre values must be present, or the diagonal would mix sources. They refine only
  // the diagonal, while the text still shows centimetres: 527 x 296 mm gives 23,8 inches, where
  // the rounded 53 x 30 cm would give 24,0.
  if (e.preferred && e.preferred->image_width_mm > 0 && e.preferred->image_height_mm > 0) {
    w = e.preferred->image_width_mm;
    h = e.preferred->image_height_mm;
  }
  const double inches = std::sqrt(w * w + h * h) / 10.0 / kCmPerInch;
  return std::to_string(e.width_cm) + " x " + std::to_string(e.height_cm) + " cm, Diagonale " +
         Decimal(inches, 1) + " Zoll";
}

std::string InputText(const Edid& e) {
  if (!e.digital) return "analog";
  // Indexed by the numeric value of e.interface, so the order must match that enum. Zero and
  // values past the table add no name.
  constexpr const char* kInterfaces[] = {"", "DVI", "HDMI", "HDMI", "MDDI", "DisplayPort"};
  std::string text = "digital";
  if (e.bit_depth > 0) text += ", " + std::to_string(e.bit_depth) + " Bit je Farbe";
  const auto interface = static_cast<size_t>(e.interface);
  if (interface > 0 && interface < std::size(kInterfaces))
    text += ", " + std::string(kInterfaces[interface]);
  return text;
}

std::string NativeText(const Edid& e) {
  if (!e.native) return "nicht angegeben";
  std::string text = Size(e.native->width, e.native->height);
  // The refresh rate belongs to the preferred timing, so it is shown only when that timing has the
  // native size.
  if (e.preferred && e.preferred->mode.width == e.native->width &&
      e.preferred->mode.height == e.native->height) {
    text += ", " + Decimal(e.preferred->mode.refresh_hz, 3) + " Hz";
  }
  return text;
}

std::string Point(const Chromaticity& c) { return Decimal(c.x, 3) + "/" + Decimal(c.y, 3); }

std::string ColoursText(const Edid& e) {
  return "Rot " + Point(e.red) + "  Grün " + Point(e.green) + "  Blau " + Point(e.blue) +
         "  Weiß " + Point(e.white);
}

// Dereferences e.range unchecked; the caller must make sure it is set, as AddEdidLines does. A
// maximum pixel clock of 0 is left out.
std::string RangeText(const Edid& e) {
  const edid::RangeLimits& r = *e.range;
  std::string text = std::to_string(r.min_vertical_hz) + "-" + std::to_string(r.max_vertical_hz) +
                     " Hz vertikal, " + std::to_string(r.min_horizontal_khz) + "-" +
                     std::to_string(r.max_horizontal_khz) + " kHz horizontal";
  if (r.max_pixel_clock_mhz > 0) text += ", bis " + std::to_string(r.max_pixel_clock_mhz) + " MHz";
  return text;
}

// Lists each block with a bad checksum by number, so failures in blocks 0 and 2 read "Block 0 2".
std::string ChecksumText(const Edid& e) {
  std::string blocks;
  for (const Problem& p : e.problems) {
    if (p.kind == ProblemKind::kBadChecksum) blocks += " " + std::to_string(p.block);
  }
  const std::string version = std::to_string(e.version) + "." + std::to_string(e.revision);
  if (blocks.empty()) return version + ", Prüfsummen in Ordnung";
  return version + ", Prüfsumme FALSCH in Block" + blocks + " (trotzdem gelesen)";
}

// What else was wrong with the bytes, in words; the checksums have their own line.
std::string GermanProblemText(const Problem& p) {
  const std::string block = "Block " + std::to_string(p.block);
  const std::string count = std::to_string(p.count);
  switch (p.kind) {
    case ProblemKind::kEmpty:
      return "keine Daten";
    case ProblemKind::kNoHeader:
      return "kein EDID-Kopf am Anfang der Daten";
    case ProblemKind::kDamagedHeader:
      return "der EDID-Kopf ist beschädigt (trotzdem gelesen)";
    case ProblemKind::kShortBlock:
      return "die Daten enden in " + block + " (" + count + " von 128 Bytes)";
    case ProblemKind::kMissingExtensions:
      return "angekündigt sind " + count + " Erweiterungsblöcke, nicht alle kamen an";
    case ProblemKind::kExtraData:
      return count + " Bytes hinter dem letzten Block übergangen";
    case ProblemKind::kBadDataBlock:
      return "ein Datenblock in " + block + " reicht über sein Ende (bis dahin gelesen)";
    // Yields the empty string, which AddEdidLines takes as "no line"; ChecksumText reports this
    // kind instead.
    case ProblemKind::kBadChecksum:
      break;
  }
  return {};
}

// The line that matters most: is the desktop mode the panel's own grid?
std::string NowText(const MonitorFacts& facts, const Edid* e) {
  if (!facts.desktop) return "unbekannt";
  const DesktopMode& d = *facts.desktop;
  const std::string mode = Size(d.width, d.height) +
                           (d.refresh_hz > 0 ? " " + std::to_string(d.refresh_hz) + " Hz" : "");
  // Without a native size there is nothing to compare with, so the mode is shown without a
  // verdict.
  if (e == nullptr || !e->native) return mode + " (ob 1:1, sagt erst die native Größe)";
  if (d.width == e->native->width && d.height == e->native->height) {
    return mode + " - 1:1, die native Auflösung des Bildschirms";
  }
  return mode + " - ACHTUNG: nicht nativ, der Bildschirm skaliert auf " +
         Size(e->native->width, e->native->height) + " (unscharf)";
}

// "640x480 60/67/75" groups, as many to a line as fit.
void AddModeLines(const Edid& e, int columns, std::vector<PageLine>& lines) {
  // The map gathers the rates of one size, with interlaced modes apart; `order` remembers when
  // each size first appeared, because the map itself sorts by key.
  std::map<std::tuple<int, int, bool>, std::string> groups;
  std::vector<std::tuple<int, int, bool>> order;
  for (const edid::Mode& m : edid::UniqueModes(e)) {
    const auto key = std::make_tuple(m.width, m.height, m.interlaced);
    auto [it, fresh] = groups.try_emplace(key);
    if (fresh) order.push_back(key);
    it->second += (it->second.empty() ? "" : "/") + std::to_string(edid::RoundedHz(m));
  }
  PageLine line = Row("Modi (Hz):", "");
  for (const auto& key : order) {
    const auto& [w, h, interlaced] = key;
    const std::string group = Size(w, h) + (interlaced ? "i" : "") + " " + groups[key];
    // The 2 stands for the blanks between groups. Breaking here, between whole groups, keeps
    // Wrapped from later parting a size from its rates. A group too long for any line still gets a
    // line of its own.
    if (!line.value.empty() &&
        static_cast<int>(Columns(line.value) + 2 + Columns(group)) > columns) {
      lines.push_back(line);
      line = Row("", "");
    }
    line.value += (line.value.empty() ? "" : "  ") + group;
  }
  if (order.empty()) line.value = "keine";
  lines.push_back(line);
}

void AddEdidLines(const MonitorFacts& facts, const Edid& e, int columns,
                  std::vector<PageLine>& lines) {
  lines.push_back(Row("Hersteller:", MakerText(e, facts.pnp_list)));
  lines.push_back(Row("Modell:", ModelText(e)));
  lines.push_back(Row("Seriennummer:", SerialText(e)));
  lines.push_back(Row("Hergestellt:", GermanMadeText(e)));
  lines.push_back(Row("Größe:", SizeText(e)));
  lines.push_back(Row("Eingang:", InputText(e)));
  lines.push_back(Row("Nativ:", NativeText(e)));
  lines.push_back(Row("Gamma:", e.gamma > 0 ? Decimal(e.gamma, 2) : "nicht angegeben"));
  lines.push_back(Row("Farben (x/y):", ColoursText(e)));
  lines.push_back(
      Row("Farbumfang:", std::to_string(GamutAreaPercentOfSrgb(e)) + " % der Fläche von sRGB, " +
                             std::to_string(GamutAreaPercentOfP3(e)) + " % von DCI-P3"));
  if (e.range) lines.push_back(Row("Grenzen:", RangeText(e)));
  lines.push_back(Row("EDID:", ChecksumText(e)));
  for (const Problem& p : e.problems) {
    if (const std::string text = GermanProblemText(p); !text.empty()) {
      lines.push_back(Row("Hinweis:", text));
    }
  }
  lines.push_back({});
  lines.push_back(Row("Jetzt:", NowText(facts, &e)));
  lines.push_back({});
  AddModeLines(e, columns, lines);
}

// Values longer than `columns` go on at the value column of the next lines, broken at blanks.
std::vector<PageLine> Wrapped(const std::vector<PageLine>& lines, int columns) {
  std::vector<PageLine> out;
  for (PageLine line : lines) {
    // A sentence across the page has the label column as well.
    const size_t width = static_cast<size_t>(std::max(columns, 20) +
                                             (line.across ? kValueColumn - kLabelColumn : 0));
    // The limit is in characters but the search for a blank is in bytes, so umlauts can only make
    // a line break earlier, never run too long. The label goes with the first piece and the rest
    // continues with an empty one.
    while (Columns(line.value) > width) {
      // Byte offsets are safe here: the cut is at an ASCII blank.
      size_t cut = line.value.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
      out.push_back({line.label, line.value.substr(0, cut), line.across});
      const size_t next = line.value.find_first_not_of(' ', cut);
      line = {"", next == std::string::npos ? "" : line.value.substr(next), line.across};
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace

// Starts after the last ": ", so earlier colons in the string do no harm. Width and height are
// required and must be positive.
std::optional<DesktopMode> DesktopModeFromOem(const std::string& oem) {
  const size_t colon = oem.rfind(": ");
  if (colon == std::string::npos) return std::nullopt;
  DesktopMode d;
  char tail[8] = {};
  // The fourth conversion succeeds only if an H and one more character follow the rate. "1920x1080
  // 60 Hz" gives 4, while "1920x1080 60" gives 3 and its rate is dropped as unknown.
  const int read = std::sscanf(oem.c_str() + colon + 2, "%dx%d %d H%1s", &d.width, &d.height,
                               &d.refresh_hz, tail);
  if (read < 2 || d.width <= 0 || d.height <= 0) return std::nullopt;
  if (read < 4) d.refresh_hz = 0;
  return d;
}

int GamutAreaPercentOfSrgb(const Edid& e) { return AreaPercent(e, kSrgb); }
int GamutAreaPercentOfP3(const Edid& e) { return AreaPercent(e, kP3); }

std::vector<PageLine> ComposeMonitorPage(const MonitorFacts& facts, int columns) {
  std::vector<PageLine> lines;
  if (!facts.vesa) {
    lines.push_back(Text("Ohne VESA-BIOS kann der Bildschirm nicht gefragt werden."));
    return Wrapped(lines, columns);
  }
  const Edid e = edid::Decode(facts.edid);
  // Empty data and undecodable data get different sentences, but both still end with the desktop
  // mode, which does not depend on the EDID.
  if (facts.edid.empty() || !e.decoded) {
    if (facts.edid.empty()) {
      lines.push_back(
          Text("Der Bildschirm meldet keine EDID - eine virtuelle Anzeige, ein "
               "KVM-Umschalter oder ein Kabel ohne DDC-Leitung."));
    } else {
      // Needs at least one entry in `problems` whenever decoding failed; the first is given as the
      // reason.
      lines.push_back(Text("Die EDID des Bildschirms ist nicht lesbar: " +
                           GermanProblemText(e.problems.front()) + "."));
    }
    lines.push_back({});
    lines.push_back(Row("Jetzt:", NowText(facts, nullptr)));
    return Wrapped(lines, columns);
  }
  AddEdidLines(facts, e, columns, lines);
  return Wrapped(lines, columns);
}

MonitorFacts ReadMonitorFacts(Program& p) {
  MonitorFacts facts;
  // Must come first: ReadOemString follows a pointer in the controller block this query fills. If
  // it fails, the EDID stays empty and the desktop mode unset.
  facts.vesa = QueryVbeInfo(p);
  if (!facts.vesa) return facts;
  facts.desktop = DesktopModeFromOem(ReadOemString(p));
  facts.edid = ReadMonitorEdid(p);
  return facts;
}

void DrawMonitorPage(Program& p) {
  const MonitorFacts facts = ReadMonitorFacts(p);
  p.text.text_font = p.frame.complex_font_id;
  DrawTextPageFrame(p, Cp437("Monitor"));
  // Values start at column 16, so a window of 80 columns leaves 63 characters, in columns 16 to
  // 78.
  const int columns = p.text.text_columns - kValueColumn - 1;
  const std::vector<PageLine> lines = ComposeMonitorPage(facts, columns);
  const int last_row = p.text.text_rows - 1;
  int row = kFirstRow;
  for (size_t i = 0; i < lines.size(); ++i, ++row) {
    PageLine line = lines[i];
    // The notice takes the place of line i, so that line is counted as left out too. With 30 lines
    // and 25 text rows, row 24 would hold line index 21 and reads "... und 9 weitere Zeilen";
    // setting i to the end stops the loop.
    if (row == last_row && i + 1 < lines.size()) {
      line = Row("", "... und " + std::to_string(lines.size() - i) + " weitere Zeilen");
      i = lines.size();
    }
    WriteAt(p, kLabelColumn, row, line.label);
    WriteAt(p, line.across ? kLabelColumn : kValueColumn, row, line.value);
  }
}

}  // namespace rastex
