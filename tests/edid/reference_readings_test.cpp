// Every EDID of the shared collection of real monitors against the reference decoder's reading
// stored beside it: each described key must say what that reading says. The collection lives
// outside the project; without it the test is skipped.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/edid/describe.h"
#include "platform/edid/edid.h"

namespace rastex::edid {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, which CompareFolder then reports as holding
// no reading.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits each line at its first blank, so the value may hold blanks itself: "made 2012 week 5"
// gives the key "made" with "2012 week 5". A line without a blank becomes a key with an empty
// value, and a repeated key keeps its last value.
std::map<std::string, std::string> ParseDescription(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    keys[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return keys;
}

// Strips spaces but not tabs. The early return matters: for a string of blanks `first` is npos,
// and substr would throw.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The sections of the reading whose timing lines are listed modes.
const std::set<std::string> kModeSections = {
    "Established Timings I & II:",
    "Standard Timings:",
    "Detailed Timing Descriptors:",
    "Video Data Block:",
    "YCbCr 4:2:0 Video Data Block:",
    "HDMI VICs:",
    "Video Timing Modes Type 1 - Detailed Timings Data Block:",
    "Video Timing Modes Type 7 - Detailed Timings Data Block:",
    "Video Timing Modes Type 3 - Short Timings Data Block:",
    "Video Timing Modes Type 4 - DMT Timings Data Block:",
    "Supported Timing Modes Type 1 - VESA DMT Timings Data Block:",
    "Supported Timing Modes Type 2 - CTA-861 Timings Data Block:",
    "Video Timing Modes Type 5 - Short Timings Data Block:",
    "Video Timing Modes Type 8 - Enumerated Timing Codes Data Block:",
    "Video Timing Modes Type 9 - Formula-based Timings Data Block:",
    "CVT 3 Byte Timing Codes:",
    "Established timings III:",
};

// A serial the reading states, as the key gives it: "-" for a dummy, nothing where it is masked.
std::optional<std::string> ReferenceSerial(const std::optional<std::string>& text,
                                           const std::optional<std::string>& number) {
  // The order decides: the text goes before the number, and a masked text ends the search even
  // when the number is readable. With number "123", a text of "..." gives nothing, while a filler
  // text gives "123".
  if (text && *text == "...") return std::nullopt;
  if (text && !IsFillerSerial(std::string_view(*text))) return *text;
  if (number && *number == "...") return std::nullopt;
  // The cast picks the numeric overload of IsFillerSerial; the digits are returned as the reading
  // wrote them.
  if (number && !IsFillerSerial(static_cast<uint32_t>(std::stoul(*number)))) return *number;
  return "-";
}

// The keys as the reference reading states them.
std::map<std::string, std::string> ReferenceKeys(const std::string& reading) {
  // Groups are width, height, the optional "i" and the rate: "1920x1080i   60.000 Hz" gives 1920,
  // 1080, i and 60.000.
  static const std::regex kTiming(R"((\d+)x(\d+)(i?) +([0-9.]+) Hz)");
  static const std::regex kBlock(R"(^Block (\d+), )");
  static const std::regex kFirstDtd(R"(^DTD +1:)");
  static const std::regex kVersion(R"(EDID Structure Version & Revision: 1\.(\d+))");
  static const std::regex kColour(R"(^(Red|Green|Blue|White) *: (0\.\d{4}), (0\.\d{4})$)");
  static const std::regex kGamma(R"(^Gamma: (\d\.\d\d)$)");
  static const std::regex kSerialNumber(R"(^Serial Number: (\.\.\.|\d+))");
  // Group 1 is the whole alternative, quotes included; group 2 is the text between the quotes, so
  // group 1 tells a masked serial from a stated one.
  static const std::regex kSerialText(R"(^Display Product Serial Number: (\.\.\.|'(.*)')$)");
  static const std::regex kWeek(R"(Made in: week (\d+) of (\d+))");
  static const std::regex kYear(R"(Made in: (\d+)$)");
  static const std::regex kModelYear(R"(Model year: (\d+))");
  static const std::regex kSize(R"(Maximum image size: (\d+) cm x (\d+) cm)");
  static const std::regex kNative(R"(Display native pixel format: (\d+)x(\d+))");
  // These keys are compared even when the reading is silent about them. A key that is absent from
  // this map, such as a colour the reading does not give, is not compared.
  std::map<std::string, std::string> keys = {
      {"size", "-"}, {"name", "-"}, {"preferred", "-"}, {"gamma", "-"}};
  // The set drops modes listed in several sections and sorts by width, height, rate and then
  // progressive before interlaced, which fixes the order of the "modes" key.
  std::set<std::tuple<int, int, int, bool>> modes;
  int block = -1, revision = 0;
  bool preferred_flag = false, native_flag = false;
  std::optional<std::string> preferred_size, displayid_native, displayid_preferred, cta_native;
  std::optional<std::string> serial_text, serial_number;
  std::vector<std::pair<size_t, std::string>> sections;  // indent, heading
  // Parsing starts at the first dashed rule, which the reading must contain; what stands before it
  // is not looked at.
  std::istringstream in(reading.substr(reading.find("----------------")));
  std::string line;
  while (std::getline(in, line)) {
    // Stopping here keeps figures quoted in the closing remarks from being taken for keys.
    if (line == "Warnings:" || line == "Failures:" || line.rfind("EDID conformity", 0) == 0) break;
    // Indentation gives the nesting. A line closes the sections indented as far as itself or
    // further, so sections.back() is then the nearest heading further left. Blank lines close
    // nothing.
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    while (!sections.empty() && sections.back().first >= indent) sections.pop_back();
    const std::string text = line.substr(indent);
    std::smatch m;
    // The first value wins, so a later block cannot replace it. This does not work for the keys
    // seeded with "-" above, which need their own test for a first value.
    auto once = [&](const char* key, std::string value) { keys.try_emplace(key, value); };
    // Until the first block heading the number stays -1, and such lines are treated like those of
    // block 0.
    if (indent == 0 && std::regex_search(text, m, kBlock)) block = std::stoi(m.str(1));
    if (block != 0 && block != -1) {
      // Only the base block has these; a second reading's base block is not ours.
    } else {
      if (std::regex_search(text, m, kVersion)) revision = std::stoi(m.str(1));
      // This wording sets both flags; the longer one below sets the native flag alone, because
      // from 1.4 on the first timing is preferred without being marked.
      if (text == "First detailed timing is the preferred timing") {
        preferred_flag = native_flag = true;
      }
      if (text ==
          "First detailed timing includes the native pixel format and preferred refresh "
          "rate") {
        native_flag = true;
      }
      if (std::regex_search(text, m, kColour)) {
        std::string key = m.str(1);
        for (char& c : key) c = static_cast<char>(std::tolower(c));
        once(key.c_str(), m.str(2) + " " + m.str(3));
      }
      // The seeded "-" doubles as the mark that no gamma has been taken yet.
      if (std::regex_search(text, m, kGamma) && keys["gamma"] == "-") keys["gamma"] = m.str(1);
      if (std::regex_search(text, m, kSerialNumber) && !serial_number) serial_number = m.str(1);
    }
    // Unlike the numeric serial, the text is accepted from any block; the first one found counts.
    // "..." is passed on untouched so that ReferenceSerial can recognise the mask.
    if (std::regex_search(text, m, kSerialText) && !serial_text) {
      serial_text = m.str(1) == "..." ? "..." : Trim(m.str(2));
    }
    if (text.rfind("Manufacturer: ", 0) == 0) once("manufacturer", text.substr(14));
    if (text.rfind("Model: ", 0) == 0) once("product", text.substr(7));
    // The year is put first: "Made in: week 5 of 2012" becomes "2012 week 5".
    if (std::regex_search(text, m, kWeek)) once("made", m.str(2) + " week " + m.str(1));
    if (std::regex_search(text, m, kYear)) once("made", m.str(1));
    if (std::regex_search(text, m, kModelYear)) once("made", "model year " + m.str(1));
    // "size" already exists with its seeded "-", so a marker key records that a real value was
    // taken. The markers are erased before the map is returned, or CompareFolder would look for
    // them in our description.
    if (std::regex_search(text, m, kSize) && !keys.count("size_seen")) {
      keys["size"] = m.str(1) + "x" + m.str(2) + " cm";
      keys["size_seen"] = "";
    }
    if (text.rfind("Display Product Name: '", 0) == 0 && !keys.count("name_seen")) {
      // 23 is the length of the prefix with its opening quote, and one more character goes for the
      // closing quote: a line of 27 characters leaves a name of 3.
      const std::string name = Trim(text.substr(23, text.size() - 24));
      keys["name"] = name.empty() ? "-" : name;
      keys["name_seen"] = "";
    }
    if (std::regex_search(text, m, kNative) && !displayid_native) {
      displayid_native = m.str(1) + "x" + m.str(2);
    }
    // A timing counts only directly under one of the listed headings; the same pattern elsewhere
    // is not a mode.
    if (std::regex_search(text, m, kTiming) && !sections.empty() &&
        kModeSections.count(sections.back().second)) {
      const int w = std::stoi(m.str(1)), h = std::stoi(m.str(2));
      const double hz = std::stod(m.str(4));
      const bool interlaced = !m.str(3).empty();
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      // The colon must follow the 1, so "DTD  10:" does not match. Only the first such timing of
      // the base block sets the key.
      if (std::regex_search(text, kFirstDtd) && block == 0 && !preferred_size) {
        char value[64];
        // The rate is printed anew with three decimals, so 60 becomes "60.000 Hz".
        std::snprintf(value, sizeof value, "%dx%d%s %.3f Hz", w, h, interlaced ? "i" : "", hz);
        keys["preferred"] = value;
        preferred_size = size;
      }
      // Matching without the opening bracket also finds a remark that merely ends in "preferred)".
      if (text.rfind("DTD", 0) == 0 && text.find("preferred)") != std::string::npos &&
          !displayid_preferred) {
        displayid_preferred = size;
      }
      if (text.rfind("VIC", 0) == 0 && text.find("(native)") != std::string::npos && !cta_native) {
        cta_native = size;
      }
      // Rates are rounded to whole hertz, so 59.94 and 60.00 at one size fall together as 60.
      modes.insert({w, h, static_cast<int>(std::lround(hz)), interlaced});
    }
    // Pushed after the timing test, so a line is never its own section. Headings outside the list
    // are pushed too, and so shield the timings below them from an outer listed heading.
    if (text.back() == ':') sections.push_back({indent, text});
  }
  keys.erase("size_seen");
  keys.erase("name_seen");
  // Set this late because a seeded "-" would have made once() ignore the real value.
  if (!keys.count("made")) keys["made"] = "-";
  // The first timing is the preferred one from 1.4 on, before only where the EDID says so; it
  // is the native size where the EDID says that.
  if (revision < 4 && !preferred_flag) {
    // Clearing preferred_size also takes the first timing out of the candidates for the native
    // size.
    keys["preferred"] = "-";
    preferred_size.reset();
  }
  // In falling order of precedence; the first one present becomes the native size.
  const std::optional<std::string> natives[] = {native_flag ? preferred_size : std::nullopt,
                                                displayid_native, displayid_preferred, cta_native};
  keys["native"] = "-";
  for (const auto& native : natives) {
    if (native) {
      keys["native"] = *native;
      break;
    }
  }
  // A masked serial leaves the key out, so it is not compared.
  if (const auto serial = ReferenceSerial(serial_text, serial_number)) keys["serial"] = *serial;
  std::string list;
  // Gives, for example, "640x480@60 640x480@75 1920x1080@60 1920x1080i@60".
  for (const auto& [w, h, hz, interlaced] : modes) {
    list += (list.empty() ? "" : " ") + std::to_string(w) + "x" + std::to_string(h) +
            (interlaced ? "i" : "") + "@" + std::to_string(hz);
  }
  keys["modes"] = list.empty() ? "-" : list;
  return keys;
}

// Every reading in `dir` against our description of its bytes; the number of readings.
int CompareFolder(const fs::path& dir) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string reading = ReadFile(entry.path());
    // Counted before the checks, so a file that fails them still counts as found and is reported
    // by its own failure.
    ++files;
    const std::string name = entry.path().filename().string();
    if (reading.find("edid-decode (hex):") == std::string::npos) {
      ADD_FAILURE() << name << " holds no reading";
      continue;
    }
    std::string error;
    // The same text supplies both sides: its hex dump is the input to our decoder, the rest gives
    // the expected values.
    const auto bytes = EdidFileBytes(reading, &error);
    if (!bytes) {
      ADD_FAILURE() << name << ": " << error;
      continue;
    }
    const Edid edid = Decode(*bytes);
    EXPECT_TRUE(edid.decoded) << name;
    const auto ours = ParseDescription(Describe(edid));
    // Only keys the reading states are compared; an extra key in our description goes unnoticed,
    // while a lacking one shows as "(missing)".
    for (const auto& [key, theirs] : ReferenceKeys(reading)) {
      EXPECT_EQ(ours.count(key) ? ours.at(key) : "(missing)", theirs) << name << ": " << key;
    }
  }
  return files;
}

// Runs on the project's own data folder without a skip; the count keeps an empty folder from
// passing.
TEST(ReferenceReadings, TheCopiedMonitorsAgree) {
  EXPECT_GT(CompareFolder(fs::path(RASTEX_SOURCE_DIR) / "tests/edid/data"), 0);
}

// A missing folder skips the test, but a folder without any .txt file fails it.
TEST(ReferenceReadings, EveryMonitorOfTheCollectionAgrees) {
  const fs::path dir = RASTEX_EDID_REFERENCE_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no EDID collection at " << dir;
  EXPECT_GT(CompareFolder(dir), 0) << "the collection at " << dir << " holds no readings";
}

}  // namespace
}  // namespace rastex::edid
