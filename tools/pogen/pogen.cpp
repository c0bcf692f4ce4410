// Turns a gettext catalogue (.po) into a C++ table linked into the program: the pairs of
// German message and translation, sorted by the German text so a lookup is a binary search.
// The program draws with its own code-page fonts and rastex-shot must export the same pictures
// on any machine, installed or not, so the texts travel inside the executable instead of being
// looked up in a locale tree at run time.
//
// Usage: rastex-pogen OUT.cpp NAMESPACE_SYMBOL IN.po
// Reads msgctxt/msgid/msgstr entries with C escapes and continued strings; fuzzy entries, the
// header (empty msgid) and untranslated entries are left out. Exit 1 with "file:line: reason"
// on a malformed catalogue.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string context, id, str;
  bool fuzzy = false;
  int line = 0;
};

bool Fail(const std::string& where, const std::string& why) {
  std::cerr << where << ": " << why << "\n";
  return false;
}

// The string literal starting at `s` (after the opening quote is checked), escapes resolved.
bool ParseQuoted(const std::string& s, std::string* out, std::string* why) {
  size_t i = s.find('"');
  size_t end = s.rfind('"');
  if (i == std::string::npos || end == i) return (*why = "expected a quoted string"), false;
  for (size_t k = i + 1; k < end; ++k) {
    char c = s[k];
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (++k >= end) return (*why = "a backslash ends the string"), false;
    switch (s[k]) {
      case 'n':
        out->push_back('\n');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'r':
        out->push_back('\r');
        break;
      case '"':
        out->push_back('"');
        break;
      case '\\':
        out->push_back('\\');
        break;
      default:
        return (*why = std::string("unknown escape \\") + s[k]), false;
    }
  }
  return true;
}

bool ReadCatalogue(const std::string& path, std::vector<Entry>* entries) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  Entry cur;
  std::string* field = nullptr;
  bool fuzzy_next = false;
  auto flush = [&] {
    if (field) entries->push_back(cur);
    cur = Entry{};
    field = nullptr;
  };
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string where = path + ":" + std::to_string(n);
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy_next = true;
      continue;
    }
    std::string why;
    auto start = [&](std::string* f) {
      field = f;
      return ParseQuoted(line, f, &why) || Fail(where, why);
    };
    if (line.rfind("msgctxt ", 0) == 0) {
      flush();
      cur.fuzzy = fuzzy_next;
      fuzzy_next = false;
      cur.line = n;
      if (!start(&cur.context)) return false;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (field != &cur.context) {
        flush();
        cur.fuzzy = fuzzy_next;
        fuzzy_next = false;
        cur.line = n;
      }
      if (!start(&cur.id)) return false;
    } else if (line.rfind("msgstr ", 0) == 0) {
      if (field != &cur.id) return Fail(where, "msgstr without msgid");
      if (!start(&cur.str)) return false;
    } else if (line[0] == '"') {
      if (!field) return Fail(where, "a continued string outside an entry");
      if (!ParseQuoted(line, field, &why)) return Fail(where, why);
    } else {
      return Fail(where, "not a catalogue line");
    }
  }
  flush();
  return true;
}

std::string CppLiteral(const std::string& s) {
  std::ostringstream o;
  o << '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o << '\\' << c;
    } else if (c == '\n') {
      o << "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      // Octal escapes: hex ones would swallow a following hex digit.
      o << '\\' << char('0' + (c >> 6)) << char('0' + ((c >> 3) & 7)) << char('0' + (c & 7));
    } else {
      o << c;
    }
  }
  return o.str() + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: rastex-pogen OUT.cpp SYMBOL IN.po\n";
    return 2;
  }
  std::vector<Entry> entries;
  if (!ReadCatalogue(argv[3], &entries)) return 1;
  std::map<std::pair<std::string, std::string>, Entry> kept;
  for (const Entry& e : entries) {
    if (e.id.empty() || e.str.empty() || e.fuzzy) continue;
    auto key = std::make_pair(e.context, e.id);
    if (kept.count(key)) {
      std::cerr << argv[3] << ":" << e.line << ": the message is there twice\n";
      return 1;
    }
    kept.emplace(key, e);
  }
  std::ofstream out(argv[1]);
  out << "// Made by rastex-pogen from " << argv[3] << "; edit the catalogue, not this file.\n"
      << "#include \"platform/text/catalogue_table.h\"\n\n"
      << "namespace rastex {\n\n"
      << "extern const CatalogueEntry " << argv[2] << "[];\n"
      << "extern const size_t " << argv[2] << "Size;\n"
      << "const CatalogueEntry " << argv[2] << "[] = {\n";
  // std::map orders by (context, id) as bytes: the order the lookup's binary search expects.
  for (const auto& [key, e] : kept)
    out << "    {" << CppLiteral(e.context) << ", " << CppLiteral(e.id) << ", " << CppLiteral(e.str)
        << "},\n";
  if (kept.empty()) out << "    {\"\", \"\", \"\"},\n";
  out << "};\n"
      << "const size_t " << argv[2] << "Size = " << kept.size() << ";\n\n"
      << "}  // namespace rastex\n";
  return out ? 0 : 1;
}
