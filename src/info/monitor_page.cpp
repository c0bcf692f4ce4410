/*
 * Collects what the machine knows about its monitors, words it as label and value lines, and draws
 * them as one text page with a gamut diagram where there is room. ReadMonitorFacts asks the host
 * and the VESA BIOS; ComposeMonitorPage decodes the EDID and turns those facts into lines without
 * touching the screen; DrawMonitorPage places the lines and the diagram. PageWriter does the
 * wording in between and carries only the language. Text stays UTF-8 until WriteAt converts it, so
 * widths are counted in characters rather than bytes. Missing data shortens the page instead of
 * failing it.
 */
#include "info/monitor_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "frame/monitors.h"
#include "frame/texts.h"
#include "frame/vesa_query.h"
#include "info/gamut_diagram.h"
#include "info/info_pages.h"
#include "info/mode_list.h"
#include "info/text_window.h"
#include "platform/edid/describe.h"
#include "platform/edid/gamut.h"
#include "platform/file/read_file.h"
#include "platform/text/cp437.h"
#include "platform/video/default_palette.h"

namespace rastex {
namespace {

using edid::Chromaticity;
using edid::Edid;
using edid::Problem;
using edid::ProblemKind;

// The first row and the value column come from the diagram's constants, so the text and the
// diagram share one layout. Changing them here alone would let the two drift apart.
constexpr uint8_t kFirstRow = kDiagramFirstRow;
constexpr uint8_t kLabelColumn = 1;
constexpr uint8_t kValueColumn = kDiagramValueColumn;

// The last step for text on its way to the screen: the conversion to CP437 happens here and
// nowhere earlier, because Columns and Wrapped count UTF-8. The row is narrowed to 8 bits, so
// callers must keep it within 0 to 255.
void WriteAt(TextWindow& w, uint8_t column, int row, const std::string& utf8) {
  if (utf8.empty()) return;
  GotoCell(w, column, static_cast<uint8_t>(row));
  w.p.gd.OutText(Cp437(utf8));
}
constexpr double kCmPerInch = 2.54;

// The page's words that say what the EDID's rules make of the monitor, together so that they
// can be given in another language.
struct PageTexts {
  // These members hold the German source text, which is also the key for the lookup. They must
  // pass through PageWriter::T before they reach a line; used directly they would stay German on a
  // page in another language.
  const char* one_to_one = N_(" - 1:1, die native Auflösung des Bildschirms");
  const char* scaled = N_(" - ACHTUNG: nicht nativ, der Bildschirm skaliert auf ");
  const char* scaled_end = N_(" (unscharf)");
  const char* analog =
      N_(" - analoger Eingang: ein Röhrenmonitor hat kein Pixelraster; "
         "ein Flachbildschirm zeigt ");
  const char* analog_end = N_(" 1:1");
  const char* no_native = N_(" - ob 1:1, bleibt offen: die EDID nennt keine native Auflösung");
  const char* unknown_native = N_(" (ob 1:1, sagt erst die native Größe)");
  const char* not_given = N_("nicht angegeben");
  // Indexed by the numeric value of the native size's source, so the entries must keep the order
  // of that enum. A new source needs an entry here, or NativeText reads past the array.
  const char* native_sources[4] = {"", N_(" (laut DisplayID)"), N_(" (laut DisplayID, bevorzugt)"),
                                   N_(" (laut CTA-861)")};
  const char* filler_serial = N_("keine (Platzhalter ");
  const char* bad_week = N_(", Woche ");
  const char* bad_week_end = N_(" ungültig");
  const char* coverage = N_("deckt sRGB zu ");
  const char* coverage_p3 = N_(" %, DCI-P3 zu ");
  const char* coverage_bt2020 = N_(" %, BT.2020 zu ");
  const char* coverage_end = N_(" % ab");
  const char* hdr_label = N_("HDR:");
  const char* hdr_none = N_("nein");
  const char* hdr_max = N_("Inhalt bis ");
  const char* hdr_average = N_("Bildmittel bis ");
  const char* hdr_min = N_("Schwarz ab ");
  const char* nits = N_(" Nits");  // cd/m², which the page's font cannot write
  const char* colorimetry_label = N_("Farbräume:");
  const char* vrr_label = N_("VRR:");
  const char* vrr_none = N_("nein");
  // Indexed by the numeric value of the VRR source in VrrText, under the same rule: enum order,
  // one entry per source.
  const char* vrr_sources[4] = {N_(" (DisplayID)"), N_(" (HDMI 2.1)"), N_(" (Herstellerblock)"),
                                N_(" (aus den Grenzen)")};
  const char* deep_colour = N_(" Bit je Farbe (Deep Color)");
  const char* tmds = N_(", TMDS bis ");
  const char* frl = N_(", HDMI 2.1 mit FRL bis ");
  const char* bad_timing = N_("eine Zeitvorgabe von ");
  const char* bad_timing_in = N_(" Bildpunkten in ");
  const char* bad_timing_end = N_(" übergangen (unmöglich)");
  const char* unread_block = N_("Block {} nicht ausgewertet (Art {})");
  // Followed by the list's name and why; the maker then shows as its code.
  const char* maker_list_unread = N_("Herstellerliste nicht gelesen: ");
  // The order matches used[] in AddModeLines: native, preferred, 4:2:0 only. The signs themselves
  // are also written there, so a changed sign has to change in both places.
  const char* marks[3] = {N_("* native Größe"), N_("+ bevorzugt"), N_("~ nur als YCbCr 4:2:0")};
};
constexpr PageTexts kTexts;

// Counts code points by leaving out UTF-8 continuation bytes, whose top two bits are 10. "Größe"
// is 7 bytes but gives 5.
size_t Columns(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}
std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}
PageLine Row(const std::string& label, const std::string& value) { return {label, value}; }
// The third member marks a line as running across the page: it is drawn from the label column and
// gets the label's width as well.
PageLine Text(const std::string& text) { return {"", text, true}; }
// The expression is twice the signed area of the triangle of primaries, so it is zero when the
// three points coincide or lie on one line. The sRGB primaries give about 0.224, far above the
// limit. Coverage figures and the diagram both depend on this check, since a flat triangle has no
// area to compare.
bool HasPrimaries(const Edid& e) {
  const edid::Triangle t = edid::Primaries(e);
  return std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) >
         1e-6;
}

// The page's texts in one language: every function that words a fact is a member, so each
// looks its words up in `lang`.
struct PageWriter {
  Language lang;
  std::string T(const char* german, const char* context = "") const {
    return std::string(Tr(lang, german, context));
  }

  // A number with a decimal comma.
  std::string Decimal(double value, int digits) const { return DecimalText(lang, value, digits); }

  // The lookup also reports through `problem` how reading the list went, which AddEdidLines turns
  // into a note later. Without a name the three-letter code stands alone; with one it follows in
  // brackets, as in "Name (ABC)".
  std::string MakerText(const Edid& e, const std::string& pnp_list, FileProblem& problem) const {
    const std::string name = edid::MakerName(e.manufacturer, pnp_list, &problem);
    return name.empty() ? e.manufacturer : name + " (" + e.manufacturer + ")";
  }

  std::string ModelText(const Edid& e) const {
    const std::string code = FillIn(T("Produktcode {}"), {std::to_string(e.product)});
    return e.name.empty() ? code : e.name + ", " + code;
  }

  // Fillers (0x01010101, "0000000000000") are no serial: "keine", with the filler beside it.
  std::string SerialText(const Edid& e) const {
    // Text and number are judged separately, since a monitor may fill in one and leave a filler in
    // the other.
    const bool text_real = !edid::IsFillerSerial(std::string_view(e.serial_text));
    const bool number_real = !edid::IsFillerSerial(e.serial);
    std::string text = text_real ? e.serial_text : "";
    // With a real text the number follows as an addition, "A1B2, Nummer 1234"; without one it
    // stands alone as "1234".
    if (number_real) text += (text.empty() ? "" : T(", Nummer ")) + std::to_string(e.serial);
    if (!text.empty()) return text;
    // Reached only when neither is real. A nonzero number is shown before the text, and only when
    // both are blank does the line say that nothing was given.
    if (e.serial != 0) return T(kTexts.filler_serial) + std::to_string(e.serial) + ")";
    if (!e.serial_text.empty()) return T(kTexts.filler_serial) + e.serial_text + ")";
    return T(kTexts.not_given);
  }

  // A week no calendar has keeps its year.
  std::string GermanMadeText(const Edid& e) const {
    const std::string year = std::to_string(e.year);
    // 255 is not a week but the EDID's mark that the year is a model year, so it must be tested
    // before the range check below, which would call it an invalid week.
    if (e.week == 255) return FillIn(T("Modelljahr {}"), {year});
    if (e.week == 0) return year;
    // Weeks up to 54 are accepted. Week 60 of 2015 becomes "2015, Woche 60 ungültig".
    if (e.week > 54) {
      return year + T(kTexts.bad_week) + std::to_string(e.week) + T(kTexts.bad_week_end);
    }
    return FillIn(T("Woche {} {}"), {std::to_string(e.week), year});
  }

  std::string SizeText(const Edid& e) const {
    // Only the width is tested. Zero means no fixed size, so no diagonal can be worked out.
    if (e.width_cm == 0) return T("nicht angegeben (Projektor oder veränderlich)");
    // The preferred timing's image size is in millimetres, finer than the centimetres, where the
    // two agree: some give a size far off the screen's.
    double w = e.width_cm * 10.0, h = e.height_cm * 10.0;
    // The tolerance is 10 mm, one whole centimetre, and both sides must meet it. For 60 x 34 cm
    // and a timing of 598 x 336 mm the differences are 2 and 4, so the millimetres are used and
    // the diagonal is 27.0 inches; the centimetres would give 27.2.
    auto near = [](int mm, double cm_as_mm) { return std::abs(mm - cm_as_mm) <= 10; };
    if (e.preferred && near(e.preferred->image_width_mm, w) &&
        near(e.preferred->image_height_mm, h)) {
      w = e.preferred->image_width_mm;
      h = e.preferred->image_height_mm;
    }
    // w and h are in millimetres: dividing by 10 gives centimetres, then by 2.54 inches. The text
    // still prints the whole centimetres, so only the diagonal gains from the finer size.
    const double inches = std::sqrt(w * w + h * h) / 10.0 / kCmPerInch;
    return FillIn(T("{} x {} cm, Diagonale {} Zoll"),
                  {std::to_string(e.width_cm), std::to_string(e.height_cm), Decimal(inches, 1)});
  }

  std::string InputText(const Edid& e) const {
    if (!e.digital) return T("analog");
    // Indexed by the value of e.interface. Two neighbouring values both mean HDMI, hence the
    // repeated entry; removing it would shift the names behind it.
    constexpr const char* kInterfaces[] = {"", "DVI", "HDMI", "HDMI", "MDDI", "DisplayPort"};
    std::string text = T("digital");
    // A stated bit depth wins. The deep colour bits are used only without one and are labelled as
    // such, so the two figures never appear together.
    if (e.bit_depth > 0) {
      text += FillIn(T(", {} Bit je Farbe"), {std::to_string(e.bit_depth)});
    } else if (e.deep_colour_bits > 0) {
      text += ", " + std::to_string(e.deep_colour_bits) + T(kTexts.deep_colour);
    }
    const auto interface = static_cast<size_t>(e.interface);
    // Value 0 and values past the table name no connector. HDMI can then still be told from
    // e.hdmi, which is asked only here so that the word is not printed twice.
    if (interface > 0 && interface < std::size(kInterfaces)) {
      text += ", " + std::string(kInterfaces[interface]);
    } else if (e.hdmi) {
      text += ", HDMI";
    }
    if (e.hdmi && e.hdmi_max_tmds_mhz > 0) {
      text += T(kTexts.tmds) + std::to_string(e.hdmi_max_tmds_mhz) + " MHz";
    }
    if (e.hdmi_frl_gbps > 0) text += T(kTexts.frl) + std::to_string(e.hdmi_frl_gbps) + " Gbit/s";
    return text;
  }

  std::string NativeText(const Edid& e) const {
    if (!e.native) return T(kTexts.not_given);
    std::string text = Size(e.native->width, e.native->height);
    // The refresh rate belongs to the preferred timing, so it is added only when that timing has
    // the native size. With 2560x1440 native and 1920x1080 preferred, the size stands without a
    // rate.
    if (e.preferred && e.preferred->mode.width == e.native->width &&
        e.preferred->mode.height == e.native->height) {
      text += ", " + Decimal(e.preferred->mode.refresh_hz, 3) + " Hz";
    }
    // A size only another block names may contradict the base block's timing: say whose it is.
    return text + T(kTexts.native_sources[static_cast<size_t>(e.native->source)]);
  }

  std::string Point(const Chromaticity& c) const { return Decimal(c.x, 3) + "/" + Decimal(c.y, 3); }

  std::string ColoursText(const Edid& e) const {
    return FillIn(T("Rot {}  Grün {}  Blau {}  Weiß {}"),
                  {Point(e.red), Point(e.green), Point(e.blue), Point(e.white)});
  }

  std::string CoverageText(const Edid& e) const {
    if (!HasPrimaries(e)) return T(kTexts.not_given);
    const edid::Triangle t = edid::Primaries(e);
    // The figures say how much of each reference triangle the monitor's own triangle covers, not
    // how large it is by comparison.
    return T(kTexts.coverage) + Decimal(edid::CoveragePercent(t, edid::kSrgbPrimaries), 1) +
           T(kTexts.coverage_p3) + Decimal(edid::CoveragePercent(t, edid::kDciP3Primaries), 1) +
           T(kTexts.coverage_bt2020) +
           Decimal(edid::CoveragePercent(t, edid::kBt2020Primaries), 1) + T(kTexts.coverage_end);
  }

  std::string Luminance(double cd_m2) const {
    // Small values get more digits so that black levels do not round to zero: 600 gives "600", 0.5
    // gives "0,50" and 0.05 gives "0,0500" with a decimal comma.
    return Decimal(cd_m2, cd_m2 >= 10 ? 0 : cd_m2 >= 0.1 ? 2 : 4) + T(kTexts.nits);
  }

  std::string HdrText(const Edid& e) const {
    if (!e.hdr) return T(kTexts.hdr_none);
    const edid::HdrMetadata& h = *e.hdr;
    std::vector<std::string> parts;
    const std::pair<bool, const char*> eotfs[] = {
        {h.pq, "PQ (HDR10)"}, {h.hlg, "HLG"}, {h.hdr_gamma, "HDR-Gamma"}, {h.sdr, "SDR"}};
    for (const auto& [has, name] : eotfs) {
      if (has) parts.push_back(name);
    }
    if (h.max_luminance) parts.push_back(T(kTexts.hdr_max) + Luminance(*h.max_luminance));
    if (h.max_average_luminance) {
      parts.push_back(T(kTexts.hdr_average) + Luminance(*h.max_average_luminance));
    }
    if (h.min_luminance) parts.push_back(T(kTexts.hdr_min) + Luminance(*h.min_luminance));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    // An HDR block that names no curve and no luminance reads the same as no block at all.
    return text.empty() ? T(kTexts.hdr_none) : text;
  }

  std::string ColorimetryText(const Edid& e) const {
    std::string text;
    for (const edid::ColorimetryName& c : edid::ColorimetryNames()) {
      // Names come in the table's order, and bits without an entry there are passed over.
      if (e.colorimetry & c.bit) text += (text.empty() ? "" : ", ") + std::string(c.name);
    }
    return text;
  }

  std::string VrrText(const Edid& e) const {
    if (!e.vrr) return T(kTexts.vrr_none);
    return std::to_string(e.vrr->min_hz) + "-" + std::to_string(e.vrr->max_hz) + " Hz" +
           T(kTexts.vrr_sources[static_cast<size_t>(e.vrr->source)]);
  }

  std::string RangeText(const Edid& e) const {
    // Dereferenced without a test: the caller must have checked e.range, as AddEdidLines does.
    const edid::RangeLimits& r = *e.range;
    std::string text =
        FillIn(T("{}-{} Hz vertikal, {}-{} kHz horizontal"),
               {std::to_string(r.min_vertical_hz), std::to_string(r.max_vertical_hz),
                std::to_string(r.min_horizontal_khz), std::to_string(r.max_horizontal_khz)});
    if (r.max_pixel_clock_mhz > 0) {
      text += FillIn(T(", bis {} MHz"), {std::to_string(r.max_pixel_clock_mhz)});
    }
    return text;
  }

  std::string ChecksumText(const Edid& e) const {
    std::string blocks;
    for (const Problem& p : e.problems) {
      // The leading blank belongs to the number, because the sentence has "Block{}" without one.
      // Bad blocks 0 and 2 give "Block 0 2".
      if (p.kind == ProblemKind::kBadChecksum) blocks += " " + std::to_string(p.block);
    }
    const std::string version = std::to_string(e.version) + "." + std::to_string(e.revision);
    if (blocks.empty()) return version + T(", Prüfsummen in Ordnung");
    return version + FillIn(T(", Prüfsumme FALSCH in Block{} (trotzdem gelesen)"), {blocks});
  }

  // What else was wrong with the bytes, in words; the checksums have their own line.
  std::string GermanProblemText(const Problem& p) const {
    const std::string block = FillIn(T("Block {}"), {std::to_string(p.block)});
    // What the count counts depends on the kind: bytes present in a short block, announced
    // extension blocks, or surplus bytes.
    const std::string count = std::to_string(p.count);
    switch (p.kind) {
      case ProblemKind::kEmpty:
        return T("keine Daten");
      case ProblemKind::kNoHeader:
        return T("kein EDID-Kopf am Anfang der Daten");
      case ProblemKind::kDamagedHeader:
        return T("der EDID-Kopf ist beschädigt (trotzdem gelesen)");
      case ProblemKind::kShortBlock:
        return FillIn(T("die Daten enden in {} ({} von 128 Bytes)"), {block, count});
      case ProblemKind::kMissingExtensions:
        return FillIn(T("angekündigt sind {} Erweiterungsblöcke, nicht alle kamen an"), {count});
      case ProblemKind::kExtraData:
        return FillIn(T("{} Bytes hinter dem letzten Block übergangen"), {count});
      case ProblemKind::kBadDataBlock:
        return FillIn(T("ein Datenblock in {} reicht über sein Ende (bis dahin gelesen)"), {block});
      case ProblemKind::kBadTiming:
        return T(kTexts.bad_timing) + Size(p.width, p.height) + T(kTexts.bad_timing_in) + block +
               T(kTexts.bad_timing_end);
      // Returns an empty text on purpose: ChecksumText already names these blocks, and
      // AddEdidLines drops problems without words.
      case ProblemKind::kBadChecksum:
        break;
    }
    return {};
  }

  // The line that matters most: is the desktop mode the panel's own grid? Only a native size the
  // EDID states answers it, and an analog input may lead to a tube, which has no grid at all.
  std::string NowText(const MonitorFacts& facts, const Edid* e) const {
    if (!facts.desktop) return T("unbekannt");
    const DesktopMode& d = *facts.desktop;
    const std::string mode = Size(d.width, d.height) +
                             (d.refresh_hz > 0 ? " " + std::to_string(d.refresh_hz) + " Hz" : "");
    // A null pointer means that no EDID could be read. That is kept apart from an EDID that names
    // no native size, which gets its own wording below.
    if (e == nullptr) return mode + T(kTexts.unknown_native);
    if (!e->native) return mode + T(kTexts.no_native);
    const std::string native = Size(e->native->width, e->native->height);
    // Only width and height are compared; the refresh rate plays no part. This comes before the
    // test for an analog input, so a matching size counts as 1:1 there too.
    if (d.width == e->native->width && d.height == e->native->height) {
      return mode + T(kTexts.one_to_one);
    }
    if (!e->digital) return mode + T(kTexts.analog) + native + T(kTexts.analog_end);
    return mode + T(kTexts.scaled) + native + T(kTexts.scaled_end);
  }

  // "640x480 59,94/75,00" groups, as many to a line as fit; "*" after the native size, "+" after a
  // preferred rate, "~" after one sent only as YCbCr 4:2:0.
  void AddModeLines(const Edid& e, int columns, std::vector<PageLine>& lines) const {
    std::map<std::tuple<int, int, bool>, std::string> groups;
    // The map sorts by its key, so this vector keeps the order in which ModeEntries first named
    // the sizes. Interlaced modes are part of the key and form a group of their own.
    std::vector<std::tuple<int, int, bool>> order;
    std::map<std::tuple<int, int, bool>, bool> native;
    bool used[3] = {};
    for (const edid::ModeEntry& m : edid::ModeEntries(e)) {
      const auto key = std::make_tuple(m.mode.width, m.mode.height, m.mode.interlaced);
      auto [it, fresh] = groups.try_emplace(key);
      if (fresh) order.push_back(key);
      // One native entry marks the whole group, because the star follows the size and not a single
      // rate.
      native[key] = native[key] || m.native;
      it->second += (it->second.empty() ? "" : "/") + Decimal(m.mode.refresh_hz, 2) +
                    (m.preferred ? "+" : "") + (m.ycbcr420_only ? "~" : "");
      used[0] |= m.native;
      used[1] |= m.preferred;
      used[2] |= m.ycbcr420_only;
    }
    PageLine line = Row(T("Modi (Hz):"), "");
    for (const auto& key : order) {
      const auto& [w, h, interlaced] = key;
      const std::string group =
          Size(w, h) + (interlaced ? "i" : "") + (native[key] ? "*" : "") + " " + groups[key];
      // The 2 stands for the blanks between groups. With 30 columns, "1920x1080* 60,00+/50,00"
      // takes 23; adding "1280x720 60,00" would make 23 + 2 + 14 = 39, so a new line begins. A
      // group too wide by itself still gets its line, and Wrapped breaks it later.
      if (!line.value.empty() &&
          static_cast<int>(Columns(line.value) + 2 + Columns(group)) > columns) {
        lines.push_back(line);
        line = Row("", "");
      }
      line.value += (line.value.empty() ? "" : "  ") + group;
    }
    if (order.empty()) line.value = T("keine");
    // Writes out the line still being filled, which the loop pushes only when the next group does
    // not fit.
    lines.push_back(line);
    std::string legend;
    for (size_t i = 0; i < std::size(used); ++i) {
      // The legend explains only signs that were really used.
      if (used[i]) legend += (legend.empty() ? "" : ", ") + std::string(T(kTexts.marks[i]));
    }
    if (!legend.empty()) lines.push_back(Row("", legend));
  }

  // With several monitors, which is which and which one the facts below are of.
  void AddMonitorList(const MonitorFacts& facts, std::vector<PageLine>& lines) const {
    // With one monitor there is nothing to choose, so the list and the hint about the key are left
    // out.
    if (facts.monitors.size() < 2) return;
    for (size_t i = 0; i < facts.monitors.size(); ++i) {
      const bool chosen = facts.chosen == static_cast<int>(i);
      lines.push_back(Row(i == 0 ? T("Monitore:") : "",
                          MonitorShortLine(static_cast<int>(i) + 1, facts.monitors[i]) +
                              (chosen ? T(" (gewählt)") : "")));
    }
    lines.push_back(Row("", T("Taste m im Menü: der nächste Monitor")));
    lines.push_back({});
  }

  void AddEdidLines(const MonitorFacts& facts, const Edid& e, int columns,
                    std::vector<PageLine>& lines) const {
    FileProblem maker_list;
    lines.push_back(Row(T("Hersteller:"), MakerText(e, facts.pnp_list, maker_list)));
    lines.push_back(Row(T("Modell:"), ModelText(e)));
    lines.push_back(Row(T("Seriennummer:"), SerialText(e)));
    lines.push_back(Row(T("Hergestellt:"), GermanMadeText(e)));
    lines.push_back(Row(T("Größe:"), SizeText(e)));
    lines.push_back(Row(T("Eingang:"), InputText(e)));
    lines.push_back(Row(T("Nativ:"), NativeText(e)));
    lines.push_back(Row(T("Gamma:"), e.gamma > 0 ? Decimal(e.gamma, 2) : T("nicht angegeben")));
    lines.push_back(Row(T("Farben (x/y):"), ColoursText(e)));
    lines.push_back(Row(T("Farbumfang:"), CoverageText(e)));
    // HDR and VRR are told only for digital inputs, so an analog monitor does not get two rows
    // saying no.
    if (e.digital) {
      lines.push_back(Row(T(kTexts.hdr_label), HdrText(e)));
      lines.push_back(Row(T(kTexts.vrr_label), VrrText(e)));
    }
    if (e.colorimetry != 0) lines.push_back(Row(T(kTexts.colorimetry_label), ColorimetryText(e)));
    if (e.range) lines.push_back(Row(T("Grenzen:"), RangeText(e)));
    lines.push_back(Row(T("EDID:"), ChecksumText(e)));
    for (const Problem& p : e.problems) {
      if (const std::string text = GermanProblemText(p); !text.empty()) {
        lines.push_back(Row(T("Hinweis:"), text));
      }
    }
    // MakerText fills maker_list while the maker's row is built, so this test has to come after
    // it. A list that is simply missing gets no note; the maker's code is enough then.
    if (maker_list.refusal != FileRefusal::kMissing) {
      lines.push_back(Row(T("Hinweis:"), T(kTexts.maker_list_unread) +
                                             FileProblemText(facts.pnp_list, maker_list, lang)));
    }
    for (size_t i = 0; i < e.extension_tags.size(); ++i) {
      if (Edid::ReadsExtension(e.extension_tags[i])) continue;
      char tag[8];
      std::snprintf(tag, sizeof tag, "0x%02X", e.extension_tags[i]);
      // The base block is number 0, so extension i is block i + 1, the same counting as in the
      // checksum and problem rows.
      lines.push_back(
          Row(T("Hinweis:"), FillIn(T(kTexts.unread_block), {std::to_string(i + 1), tag})));
    }
    lines.push_back({});
    lines.push_back(Row(T("Jetzt:"), NowText(facts, &e)));
    lines.push_back({});
    AddModeLines(e, columns, lines);
  }
};

// Values longer than `columns` go on at the value column of the next lines, broken at blanks.
std::vector<PageLine> Wrapped(const std::vector<PageLine>& lines, int columns) {
  std::vector<PageLine> out;
  for (PageLine line : lines) {
    // A sentence across the page has the label column as well.
    const size_t width = static_cast<size_t>(std::max(columns, 20) +
                                             (line.across ? kValueColumn - kLabelColumn : 0));
    // Each pass takes at least one byte off the front, since the cut is never 0 and the width is
    // at least 20, so the loop ends.
    while (Columns(line.value) > width) {
      // Byte offsets are safe here: the cut is at an ASCII blank.
      size_t cut = line.value.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
      out.push_back({line.label, line.value.substr(0, cut), line.across});
      const size_t next = line.value.find_first_not_of(' ', cut);
      // The rest loses its label, so the label shows once, but it keeps `across` and with it its
      // start column and width.
      line = {"", next == std::string::npos ? "" : line.value.substr(next), line.across};
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace

std::optional<DesktopMode> DesktopModeFromOem(const std::string& oem) {
  // The last ": " is taken, so colons earlier in the name do no harm. "Adapter: Typ 2: 1920x1080
  // 60 Hz" gives 1920, 1080 and 60.
  const size_t colon = oem.rfind(": ");
  if (colon == std::string::npos) return std::nullopt;
  DesktopMode d;
  char tail[8] = {};
  // The fourth conversion succeeds only if an H and one more character follow the number, which
  // proves that the number is a rate in Hz. `tail` exists only for that count.
  const int read = std::sscanf(oem.c_str() + colon + 2, "%dx%d %d H%1s", &d.width, &d.height,
                               &d.refresh_hz, tail);
  if (read < 2 || d.width <= 0 || d.height <= 0) return std::nullopt;
  // "1920x1080 60" converts three values, so the size is kept and the rate is dropped; 0 means
  // unknown, and NowText then leaves it out.
  if (read < 4) d.refresh_hz = 0;
  return d;
}

std::vector<PageLine> ComposeMonitorPage(const MonitorFacts& facts, int columns) {
  const PageWriter words{facts.language};
  std::vector<PageLine> lines;
  // The monitor list comes first because it is known from the host even when the BIOS or the EDID
  // gives nothing.
  words.AddMonitorList(facts, lines);
  if (!facts.vesa) {
    lines.push_back(Text(words.T("Ohne VESA-BIOS kann der Bildschirm nicht gefragt werden.")));
    return Wrapped(lines, columns);
  }
  const Edid e = edid::Decode(facts.edid);
  if (facts.edid.empty() || !e.decoded) {
    if (facts.edid.empty()) {
      lines.push_back(
          Text(words.T("Der Bildschirm meldet keine EDID - eine virtuelle Anzeige, ein "
                       "KVM-Umschalter oder ein Kabel ohne DDC-Leitung.")));
    } else {
      // Relies on Decode giving at least one problem whenever it leaves `decoded` unset; front()
      // on an empty list would be undefined.
      lines.push_back(Text(FillIn(words.T("Die EDID des Bildschirms ist nicht lesbar: {}."),
                                  {words.GermanProblemText(e.problems.front())})));
    }
    lines.push_back({});
    lines.push_back(Row(words.T("Jetzt:"), words.NowText(facts, nullptr)));
    return Wrapped(lines, columns);
  }
  words.AddEdidLines(facts, e, columns, lines);
  return Wrapped(lines, columns);
}

MonitorFacts ReadMonitorFacts(Program& p) {
  MonitorFacts facts;
  facts.language = p.pc.language();
  facts.monitors = p.pc.host().Monitors();
  facts.chosen = ChosenMonitor(p, facts.monitors);
  const std::optional<VbeBlock> controller = QueryVbeInfo(p);
  facts.vesa = controller.has_value();
  // Without VESA the desktop mode and the EDID stay empty, and ComposeMonitorPage tests `vesa`
  // before it looks at either.
  if (!facts.vesa) return facts;
  // The OEM string lies in real-mode memory behind a pointer in the controller block, so it is
  // read before the next query can write there.
  facts.desktop = DesktopModeFromOem(ReadOemString(p, *controller));
  facts.edid = ReadMonitorEdid(p);
  return facts;
}

void DrawMonitorPage(Program& p) {
  const MonitorFacts facts = ReadMonitorFacts(p);
  TextWindow w(p, p.frame.complex_font_id);
  DrawTextPageFrame(w, Cp437("Monitor"));
  const int columns = w.text_columns - kValueColumn - 1;
  const Edid e = edid::Decode(facts.edid);
  const bool gamut = facts.vesa && e.decoded && HasPrimaries(e);
  // The place beside the text is settled before composing, because it takes columns from the
  // values and so changes where lines wrap. The place below can only be sought afterwards, when
  // the number of rows is known.
  const std::optional<DiagramBox> beside = gamut ? DiagramBeside(w, columns) : std::nullopt;
  const std::vector<PageLine> lines =
      ComposeMonitorPage(facts, beside ? columns - beside->columns : columns);
  const int last_row = w.text_rows - 1;
  int row = kFirstRow;
  for (size_t i = 0; i < lines.size(); ++i, ++row) {
    PageLine line = lines[i];
    // When more lines remain than rows, the last row tells how many are left, the one it replaces
    // included: with 30 lines and i at 22 it says 8. A final line that just fits is drawn as it
    // is.
    if (row == last_row && i + 1 < lines.size()) {
      line =
          Row("", FillIn(Tr(p, "... und {} weitere Zeilen"), {std::to_string(lines.size() - i)}));
      // Ends the loop after this row has been drawn; `line` is a copy, so it is still valid below.
      i = lines.size();
    }
    WriteAt(w, kLabelColumn, row, line.label);
    WriteAt(w, line.across ? kLabelColumn : kValueColumn, row, line.value);
  }
  if (!gamut) return;
  // `row` now stands just behind the last line drawn, which is where the space below begins. If
  // neither place has room, the page goes without a diagram.
  const std::optional<DiagramBox> box = beside ? beside : DiagramBelow(w, row);
  if (box) DrawGamutDiagram(w, *box, e);
  p.gd.SetColor(kBlack);
}

}  // namespace rastex
