/*
 * Turns file contents into EDID bytes and looks up a maker's name in a text list. EdidFileBytes
 * works on content already in memory and decides whether it is raw binary or a hex dump, while
 * MakerName and KernelEdid read through ReadSmallFile with a size cap. Failures come back as
 * nullopt or an empty result, with the reason in an out parameter.
 */
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "platform/edid/edid.h"
#include "platform/file/read_file.h"
#include "platform/text/notices.h"

namespace rastex::edid {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
  // Only for characters IsHexDigit accepts. Setting bit 0x20 folds upper case to lower, so 'B'
  // (0x42) becomes 'b' and gives 11.
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsHexLine(std::string_view line) {
  bool digit = false;
  for (char c : line) {
    if (IsHexDigit(c)) {
      digit = true;
    } else if (!IsBlank(c)) {
      return false;
    }
  }
  return digit;
}

bool LooksLikeText(std::string_view content) {
  return std::all_of(content.begin(), content.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\n' || u == '\t' || u == '\r' || (u >= 0x20 && u < 0x7F);
  });
}

}  // namespace

std::optional<std::vector<uint8_t>> EdidFileBytes(std::string_view content, std::string* error) {
  // One byte outside printable ASCII, tab, CR and LF makes the whole content binary; a raw EDID
  // starts with 0x00. Empty content gives empty bytes, not an error.
  if (!LooksLikeText(content) || content.empty()) {
    return std::vector<uint8_t>(content.begin(), content.end());
  }
  std::vector<uint8_t> bytes;
  bool in_data = false;
  int line_number = 0;
  size_t start = 0;
  while (start <= content.size()) {
    const size_t end = std::min(content.find('\n', start), content.size());
    const std::string_view line = content.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
    if (!IsHexLine(line)) {
      // Lines before the first hex line are skipped as headings; after it, the first line that is
      // not hex ends the data. Blank lines do neither.
      if (in_data) break;
      continue;
    }
    in_data = true;
    int pending = -1;
    for (char c : line) {
      if (IsBlank(c)) {
        // Pairs must be unbroken: "00FF" gives two bytes, "0 0" fails.
        if (pending >= 0) {
          *error = "line " + std::to_string(line_number) + ": a lone hex digit";
          return std::nullopt;
        }
        continue;
      }
      if (pending < 0) {
        pending = HexValue(c);
      } else {
        bytes.push_back(static_cast<uint8_t>(pending << 4 | HexValue(c)));
        pending = -1;
      }
    }
    if (pending >= 0) {
      *error = "line " + std::to_string(line_number) + ": a lone hex digit";
      return std::nullopt;
    }
  }
  if (!in_data) {
    *error = "text without hex bytes";
    return std::nullopt;
  }
  return bytes;
}

std::string MakerName(std::string_view code, const std::string& pnp_list, FileProblem* problem) {
  // The list has some 2500 lines; what is far larger, or no file, is no list.
  constexpr size_t kMaxListBytes = 4 << 20;
  FileProblem why;
  const std::optional<std::string> list = ReadSmallFile(pnp_list, kMaxListBytes, &why);
  if (!list) {
    if (problem != nullptr) *problem = why;
    return {};
  }
  std::istringstream in(*list);
  std::string line;
  while (std::getline(in, line)) {
    // The comparison is with the whole of `code`, so one that is not three characters long matches
    // no line.
    if (line.size() > 4 && line.compare(0, 3, code) == 0 && line[3] == '\t') {
      std::string name = line.substr(4);
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
      return name;
    }
  }
  return {};
}

std::vector<uint8_t> KernelEdid(const std::string& path, std::vector<std::string>* refusals) {
  FileProblem problem;
  const std::optional<std::string> bytes = ReadSmallFile(path, kMaxEdidBytes, &problem);
  if (bytes) return std::vector<uint8_t>(bytes->begin(), bytes->end());
  // A missing file is not reported, only one that exists but cannot be used.
  if (problem.refusal != FileRefusal::kMissing && refusals != nullptr) {
    refusals->push_back(notices::kEdidNotRead + FileProblemText(path, problem, Language::kGerman));
  }
  return {};
}

}  // namespace rastex::edid
