// Build-time font generator: turns Hershey stroke data (.jhf) and a PC console font (.psf.gz)
// into the C++ tables of the program's linked fonts, indexed by CP437 code. Letters the faces
// lack (umlauts, accented letters, sharp s) are composed from base glyphs and accents.
//
// Usage: rastex-fontgen OUT.cpp COMPLEX.jhf SMALL.jhf BOLD.jhf CONSOLE.psf.gz
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace {

struct Pt {
  int x;
  int y;
};
using Stroke = std::vector<Pt>;

struct Glyph {
  std::vector<Stroke> strokes;  // x from the glyph origin, y down from the baseline
  int advance = 0;
  bool present = false;
};

// Hershey roman faces put the baseline at y = 9.
constexpr int kHersheyBaseline = 9;

// ---------------------------------------------------------------------------------------------
// Hershey .jhf: per glyph a 5-digit number, a 3-digit vertex count (the bounds pair included),
// then pairs of characters, each coordinate being the character minus 'R'; " R" lifts the pen.
// A long glyph may continue on the next line.

std::vector<Glyph> ReadHershey(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "rastex-fontgen: cannot open " << path << "\n";
    std::exit(1);
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string rec = lines[i];
    if (rec.size() < 10) continue;
    const int count = std::stoi(rec.substr(5, 3));
    std::string data = rec.substr(8);
    while (static_cast<int>(data.size()) < 2 * count && i + 1 < lines.size()) data += lines[++i];
    if (static_cast<int>(data.size()) < 2 * count) {
      std::cerr << "rastex-fontgen: " << path << ": truncated glyph record\n";
      std::exit(1);
    }
    Glyph g;
    g.present = true;
    const int left = data[0] - 'R';
    const int right = data[1] - 'R';
    g.advance = right - left;
    Stroke current;
    for (int k = 1; k < count; ++k) {
      const char cx = data[static_cast<size_t>(2 * k)];
      const char cy = data[static_cast<size_t>(2 * k + 1)];
      if (cx == ' ' && cy == 'R') {
        if (!current.empty()) g.strokes.push_back(current);
        current.clear();
        continue;
      }
      current.push_back(Pt{(cx - 'R') - left, (cy - 'R') - kHersheyBaseline});
    }
    if (!current.empty()) g.strokes.push_back(current);
    glyphs.push_back(g);
  }
  return glyphs;
}

// ---------------------------------------------------------------------------------------------
// Composition of the letters the ASCII faces lack.

enum class Accent { kNone, kDiaeresis, kAcute, kGrave, kCircumflex, kRing };

struct Composite {
  int cp437;
  char base;
  Accent accent;
};

// CP437 letters built from an ASCII base and an accent, one per line.
constexpr std::array<Composite, 27> kComposites = {{
    {0x81, 'u', Accent::kDiaeresis},   // u diaeresis
    {0x82, 'e', Accent::kAcute},       // e acute
    {0x83, 'a', Accent::kCircumflex},  // a circumflex
    {0x84, 'a', Accent::kDiaeresis},   // a diaeresis
    {0x85, 'a', Accent::kGrave},       // a grave
    {0x86, 'a', Accent::kRing},        // a ring
    {0x88, 'e', Accent::kCircumflex},  // e circumflex
    {0x89, 'e', Accent::kDiaeresis},   // e diaeresis
    {0x8A, 'e', Accent::kGrave},       // e grave
    {0x8B, 'i', Accent::kDiaeresis},   // i diaeresis
    {0x8C, 'i', Accent::kCircumflex},  // i circumflex
    {0x8D, 'i', Accent::kGrave},       // i grave
    {0x8E, 'A', Accent::kDiaeresis},   // A diaeresis
    {0x8F, 'A', Accent::kRing},        // A ring
    {0x90, 'E', Accent::kAcute},       // E acute
    {0x93, 'o', Accent::kCircumflex},  // o circumflex
    {0x94, 'o', Accent::kDiaeresis},   // o diaeresis
    {0x95, 'o', Accent::kGrave},       // o grave
    {0x96, 'u', Accent::kCircumflex},  // u circumflex
    {0x97, 'u', Accent::kGrave},       // u grave
    {0x98, 'y', Accent::kDiaeresis},   // y diaeresis
    {0x99, 'O', Accent::kDiaeresis},   // O diaeresis
    {0x9A, 'U', Accent::kDiaeresis},   // U diaeresis
    {0xA0, 'a', Accent::kAcute},       // a acute
    {0xA1, 'i', Accent::kAcute},       // i acute
    {0xA2, 'o', Accent::kAcute},       // o acute
    {0xA3, 'u', Accent::kAcute},       // u acute
}};

struct Box {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -(1 << 20), y2 = -(1 << 20);
  void Add(Pt p) {
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
};

Box InkBox(const Glyph& g) {
  Box b;
  for (const Stroke& s : g.strokes) {
    for (Pt p : s) b.Add(p);
  }
  return b;
}

// A lower-case i without its dot: the strokes that reach below the x-height stay.
Glyph Dotless(const Glyph& i, int x_height_top) {
  Glyph out = i;
  out.strokes.clear();
  for (const Stroke& s : i.strokes) {
    bool keep = false;
    for (Pt p : s) keep |= p.y > x_height_top + 1;
    if (keep) out.strokes.push_back(s);
  }
  return out;
}

struct Face {
  std::vector<Glyph> ascii;  // index c - 32
  int weight;                // 1 simplex, 2 duplex, 3 triplex: accents get as many strokes
  int units_per_pixel = 1;   // at the natural size; accents keep their gaps in pixels
  const Glyph& At(char c) const { return ascii[static_cast<size_t>(c - 32)]; }
};

void AddWeighted(Glyph& g, const Stroke& s, int weight) {
  for (int k = 0; k < weight; ++k) {
    Stroke t = s;
    for (Pt& p : t) p.x += k;
    g.strokes.push_back(t);
  }
}

// The face's period, moved so that its centre lands on (cx, cy).
void AddDot(Glyph& g, const Face& face, int cx, int cy) {
  const Glyph& period = face.At('.');
  const Box b = InkBox(period);
  const int ox = (b.x1 + b.x2) / 2;
  const int oy = (b.y1 + b.y2) / 2;
  for (const Stroke& s : period.strokes) {
    Stroke t = s;
    for (Pt& p : t) {
      p.x += cx - ox;
      p.y += cy - oy;
    }
    g.strokes.push_back(t);
  }
}

Glyph Compose(const Face& face, const Composite& c) {
  const bool capital = c.base >= 'A' && c.base <= 'Z';
  const int x_top = InkBox(face.At('x')).y1;
  Glyph g = face.At(c.base);
  if (c.base == 'i') g = Dotless(g, x_top);
  const Box ink = InkBox(g);
  const int cx = (ink.x1 + ink.x2) / 2;
  const int width = ink.x2 - ink.x1;
  // Accents sit just above the letter: over capitals higher, and kept short so the line
  // height grows as little as possible.
  const int base_top = capital ? ink.y1 : x_top;
  // A face drawn at a fraction of a unit per pixel needs wider gaps, or the dots of an umlaut
  // run into the stems below them (a u would read as a closed box).
  const int gap = capital ? 1 : std::max(3, 2 * face.units_per_pixel);
  const int spread = std::max(
      {3, capital ? 3 : 2 * face.units_per_pixel, static_cast<int>(std::lround(width * 0.22))});
  const int w = face.weight;
  switch (c.accent) {
    case Accent::kDiaeresis: {
      const int cy = base_top - gap - 1;
      AddDot(g, face, cx - spread, cy);
      AddDot(g, face, cx + spread, cy);
      break;
    }
    case Accent::kAcute:
      AddWeighted(g, Stroke{{cx - 1, base_top - gap}, {cx + 3, base_top - gap - 4}}, w);
      break;
    case Accent::kGrave:
      AddWeighted(g, Stroke{{cx + 1, base_top - gap}, {cx - 3, base_top - gap - 4}}, w);
      break;
    case Accent::kCircumflex:
      AddWeighted(
          g, Stroke{{cx - 3, base_top - gap}, {cx, base_top - gap - 3}, {cx + 3, base_top - gap}},
          w);
      break;
    case Accent::kRing: {
      const int cy = base_top - gap - 2;
      AddWeighted(g, Stroke{{cx, cy - 2}, {cx + 2, cy}, {cx, cy + 2}, {cx - 2, cy}, {cx, cy - 2}},
                  1);
      break;
    }
    case Accent::kNone:
      break;
  }
  return g;
}

// Sharp s, drawn in the proportions of the face's h: a stem with a two-bowled back.
Glyph SharpS(const Face& face) {
  const Box h = InkBox(face.At('h'));
  const int top = h.y1;  // ascender line, negative
  const int l = h.x1;
  auto y = [top](double f) { return static_cast<int>(std::lround(top * f)); };
  const Stroke s = {
      {l, 0},           {l, y(0.67)},      {l + 1, y(0.86)},  {l + 3, y(0.95)},  {l + 6, y(1.0)},
      {l + 8, y(0.95)}, {l + 9, y(0.86)},  {l + 9, y(0.76)},  {l + 8, y(0.67)},  {l + 5, y(0.57)},
      {l + 8, y(0.52)}, {l + 10, y(0.43)}, {l + 11, y(0.33)}, {l + 11, y(0.19)}, {l + 10, y(0.1)},
      {l + 8, 0},       {l + 6, 0},        {l + 4, y(0.05)}};
  Glyph g;
  g.present = true;
  AddWeighted(g, s, face.weight);
  g.advance = l + 11 + face.weight + (face.At('h').advance - h.x2);
  return g;
}

std::array<Glyph, 256> BuildCp437(const Face& face) {
  std::array<Glyph, 256> out{};
  for (int c = 32; c < 127 && static_cast<size_t>(c - 32) < face.ascii.size(); ++c) {
    out[static_cast<size_t>(c)] = face.ascii[static_cast<size_t>(c - 32)];
  }
  for (const Composite& c : kComposites) out[static_cast<size_t>(c.cp437)] = Compose(face, c);
  out[0xE1] = SharpS(face);
  // Anything else the face lacks takes the width of a space and draws nothing.
  for (Glyph& g : out) {
    if (!g.present) g.advance = face.At(' ').advance;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Console font (PSF 1 or 2, gzip-compressed) to the 8x8 CP437 face.

std::vector<uint8_t> Gunzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    std::cerr << "rastex-fontgen: cannot open " << path << "\n";
    std::exit(1);
  }
  std::vector<uint8_t> data;
  std::array<uint8_t, 4096> buf;
  int n;
  while ((n = gzread(f, buf.data(), buf.size())) > 0)
    data.insert(data.end(), buf.begin(), buf.begin() + n);
  gzclose(f);
  return data;
}

struct ConsoleFont {
  int height = 0;
  int width = 8;
  int bytes_per_glyph = 0;
  std::vector<uint8_t> bitmaps;
  std::map<char32_t, int> by_unicode;
};

ConsoleFont ReadPsf(const std::vector<uint8_t>& d, const std::string& path) {
  ConsoleFont f;
  auto fail = [&](const char* what) {
    std::cerr << "rastex-fontgen: " << path << ": " << what << "\n";
    std::exit(1);
  };
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const int mode = d[2];
    const int glyphs = (mode & 1) ? 512 : 256;
    f.height = d[3];
    f.bytes_per_glyph = f.height;
    const size_t table = 4 + static_cast<size_t>(glyphs) * f.height;
    if (d.size() < table) fail("truncated glyph data");
    f.bitmaps.assign(d.begin() + 4, d.begin() + static_cast<long>(table));
    if (mode & 2) {
      size_t at = table;
      for (int g = 0; g < glyphs && at + 1 < d.size(); ++g) {
        bool in_sequence = false;
        while (at + 1 < d.size()) {
          const char32_t u = d[at] | (d[at + 1] << 8);
          at += 2;
          if (u == 0xFFFF) break;
          if (u == 0xFFFE) in_sequence = true;
          if (!in_sequence) f.by_unicode.emplace(u, g);
        }
      }
    } else {
      for (int g = 0; g < 256; ++g)
        f.by_unicode.emplace(rastex::UnicodeFromCp437(static_cast<unsigned char>(g)), g);
    }
    return f;
  }
  if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    auto u32 = [&](size_t at) {
      return static_cast<uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                   (d[at + 3] << 24));
    };
    const uint32_t header = u32(8), flags = u32(12), glyphs = u32(16), size = u32(20);
    f.height = static_cast<int>(u32(24));
    f.width = static_cast<int>(u32(28));
    f.bytes_per_glyph = static_cast<int>(size);
    const size_t table = header + static_cast<size_t>(glyphs) * size;
    if (d.size() < table) fail("truncated glyph data");
    f.bitmaps.assign(d.begin() + header, d.begin() + static_cast<long>(table));
    if (flags & 1) {
      size_t at = table;
      for (uint32_t g = 0; g < glyphs && at < d.size(); ++g) {
        bool in_sequence = false;
        while (at < d.size() && d[at] != 0xFF) {
          if (d[at] == 0xFE) {
            in_sequence = true;
            ++at;
            continue;
          }
          // One UTF-8 sequence.
          char32_t u = d[at];
          int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
          if (extra) u &= (0x3F >> extra);
          ++at;
          for (int k = 0; k < extra && at < d.size(); ++k) u = (u << 6) | (d[at++] & 0x3F);
          if (!in_sequence) f.by_unicode.emplace(u, static_cast<int>(g));
        }
        ++at;
      }
    }
    return f;
  }
  fail("not a PSF console font");
  return f;
}

// The glyph's 8 rows scaled to 8x8 (the VGA 8-line faces come as they are).
std::array<uint8_t, 8> Rows8(const ConsoleFont& f, int glyph) {
  std::array<uint8_t, 8> rows{};
  const int row_bytes = (f.width + 7) / 8;
  for (int r = 0; r < 8; ++r) {
    const int src_row = r * f.height / 8;
    const uint8_t* p = f.bitmaps.data() + static_cast<size_t>(glyph) * f.bytes_per_glyph +
                       static_cast<size_t>(src_row) * row_bytes;
    rows[static_cast<size_t>(r)] = p[0];
  }
  return rows;
}

// 8x8 letters the console font lacks: the base letter with its top row cleared and an accent
// drawn into rows 0 and 1 (diaeresis: two dots; acute: a short slash).
std::optional<std::array<uint8_t, 8>> ComposeBitmap(const ConsoleFont& f, const Composite& c) {
  const auto base = f.by_unicode.find(static_cast<char32_t>(c.base));
  if (base == f.by_unicode.end()) return std::nullopt;
  std::array<uint8_t, 8> rows = Rows8(f, base->second);
  rows[0] = 0;
  switch (c.accent) {
    case Accent::kDiaeresis:
      rows[0] = 0x6C;
      break;
    case Accent::kAcute:
      rows[0] = 0x0C;
      break;
    case Accent::kGrave:
      rows[0] = 0x30;
      break;
    case Accent::kCircumflex:
      rows[0] = 0x38;
      break;
    case Accent::kRing:
      rows[0] = 0x38;
      break;
    case Accent::kNone:
      break;
  }
  return rows;
}

// Console fonts file a few CP437 shapes under neighbouring code points.
struct Alias {
  int cp437;
  char32_t unicode;
};
constexpr std::array<Alias, 2> kAliases = {{
    {0x10, U'\u25B6'},  // right-pointing triangle
    {0x11, U'\u25C0'},  // left-pointing triangle
}};

// Five CP437 shapes no Debian console face has, drawn here in the VGA faces' manner (strokes two
// pixels wide where the face's are): peseta, reversed not, infinity, intersection, identical to.
struct DrawnGlyph {
  int cp437;
  std::array<uint8_t, 8> rows;
};
constexpr std::array<DrawnGlyph, 5> kDrawnGlyphs = {{
    {0x9E, {0xE0, 0x94, 0xEE, 0x84, 0x84, 0x85, 0x82, 0x00}},  // Pt
    {0xA9, {0x00, 0x00, 0x00, 0x7E, 0x60, 0x60, 0x00, 0x00}},
    {0xEC, {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00}},
    {0xEF, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},
    {0xF0, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},
}};

std::optional<std::array<uint8_t, 8>> DrawnBitmap(int c) {
  for (const DrawnGlyph& g : kDrawnGlyphs) {
    if (g.cp437 == c) return g.rows;
  }
  return std::nullopt;
}

std::array<uint8_t, 2048> BuildBitmapFace(const ConsoleFont& f) {
  std::array<uint8_t, 2048> face{};
  int missing = 0;
  for (int c = 0; c < 256; ++c) {
    const char32_t u = rastex::UnicodeFromCp437(static_cast<unsigned char>(c));
    auto it = f.by_unicode.find(u);
    for (const Alias& a : kAliases) {
      if (a.cp437 == c && it == f.by_unicode.end()) it = f.by_unicode.find(a.unicode);
    }
    std::optional<std::array<uint8_t, 8>> rows;
    if (it != f.by_unicode.end()) rows = Rows8(f, it->second);
    if (!rows) {
      for (const Composite& comp : kComposites) {
        if (comp.cp437 == c) rows = ComposeBitmap(f, comp);
      }
    }
    if (!rows) rows = DrawnBitmap(c);
    // Code 0 is no character: it stays blank.
    if (!rows) {
      if (c != 0) ++missing;
      continue;
    }
    std::copy(rows->begin(), rows->end(), face.begin() + c * 8);
  }
  if (missing > 0) std::cerr << "rastex-fontgen: " << missing << " CP437 glyphs left blank\n";
  return face;
}

// ---------------------------------------------------------------------------------------------
// Output.

struct StrokedFace {
  const char* function;
  const char* name;
  int number;
  int scale_num;
  int scale_den;
  std::array<Glyph, 256> glyphs;
};

// The line height comes from the letters, with the German umlauts, sharp s and e acute; the
// rarer capitals with ring or acute may reach a unit above it.
bool CountsForLineHeight(int c) {
  constexpr std::array<int, 8> kExtra = {0x81, 0x82, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         std::find(kExtra.begin(), kExtra.end(), c) != kExtra.end();
}

void Metrics(const std::array<Glyph, 256>& glyphs, int& ascent, int& descent) {
  ascent = 0;
  descent = 0;
  for (int c = 0; c < 256; ++c) {
    if (!CountsForLineHeight(c)) continue;
    for (const Stroke& s : glyphs[static_cast<size_t>(c)].strokes) {
      for (Pt p : s) {
        ascent = std::max(ascent, -p.y);
        descent = std::max(descent, p.y);
      }
    }
  }
}

void WriteStroked(std::ostream& out, const StrokedFace& face, int index) {
  std::vector<std::pair<int, int>> points;
  std::ostringstream glyph_table;
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = face.glyphs[static_cast<size_t>(c)];
    const size_t first = points.size();
    for (size_t k = 0; k < g.strokes.size(); ++k) {
      if (k > 0) points.emplace_back(-128, -128);
      for (Pt p : g.strokes[k]) points.emplace_back(p.x, p.y);
    }
    glyph_table << "    {" << first << ", " << points.size() - first << ", " << g.advance
                << "},  // " << c << "\n";
  }
  int ascent, descent;
  Metrics(face.glyphs, ascent, descent);
  out << "constexpr std::array<FontPoint, " << points.size() << "> kPoints" << index << " = {{\n";
  for (size_t i = 0; i < points.size(); ++i) {
    out << (i % 8 == 0 ? "    " : " ") << "{" << points[i].first << ", " << points[i].second
        << "},";
    if (i % 8 == 7 || i + 1 == points.size()) out << "\n";
  }
  out << "}};\n";
  out << "constexpr std::array<StrokeGlyph, 256> kGlyphs" << index << " = {{\n"
      << glyph_table.str() << "}};\n";
  out << "constexpr FontImage kFont" << index << "{\"" << face.name << "\", " << face.number << ", "
      << face.scale_num << ", " << face.scale_den << ", " << ascent << ", " << descent
      << ", kGlyphs" << index << ", kPoints" << index << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: rastex-fontgen OUT.cpp COMPLEX.jhf SMALL.jhf BOLD.jhf CONSOLE.psf.gz\n";
    return 2;
  }
  const Face complex_face{ReadHershey(argv[2]), 2};
  const Face small_face{ReadHershey(argv[3]), 1, 3};
  const Face bold_face{ReadHershey(argv[4]), 3};
  for (const Face* f : {&complex_face, &small_face, &bold_face}) {
    if (f->ascii.size() < 95) {
      std::cerr << "rastex-fontgen: a Hershey face has fewer than the 95 ASCII glyphs\n";
      return 1;
    }
  }
  const std::string psf_path = argv[5];
  const ConsoleFont console = ReadPsf(Gunzip(psf_path), psf_path);

  // Natural sizes (character size 4): Complex and Bold one Hershey unit a pixel; Small a third
  // of that, so that it serves labels inside small buttons.
  const std::array<StrokedFace, 3> faces = {{
      {"LinkedComplexFont", "Complex", 1, 1, 1, BuildCp437(complex_face)},
      {"LinkedSmallFont", "Small", 2, 1, 3, BuildCp437(small_face)},
      {"LinkedBoldFont", "Bold", 3, 1, 1, BuildCp437(bold_face)},
  }};

  std::ostringstream out;
  out << "// Generated by tools/fontgen from Hershey stroke data and a console font. Do not edit.\n"
      << "#include <array>\n\n#include \"platform/graph/font_image.h\"\n\n"
      << "namespace rastex {\nnamespace {\n\n";
  for (size_t i = 0; i < faces.size(); ++i) WriteStroked(out, faces[i], static_cast<int>(i));
  const std::array<uint8_t, 2048> face = BuildBitmapFace(console);
  out << "constexpr std::array<uint8_t, 2048> kBitmap8x8 = {{\n";
  for (int c = 0; c < 256; ++c) {
    out << "   ";
    for (int r = 0; r < 8; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02X,", face[static_cast<size_t>(c * 8 + r)]);
      out << hex;
    }
    out << "  // " << c << "\n";
  }
  out << "}};\n\n}  // namespace\n\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    out << "const FontImage& " << faces[i].function << "() { return kFont" << i << "; }\n";
  }
  out << "const std::array<uint8_t, 2048>& BitmapFont8x8() { return kBitmap8x8; }\n\n"
      << "}  // namespace rastex\n";

  const std::string text = out.str();
  // Rewrite only on change, so an unchanged table does not rebuild the library.
  std::ifstream old(argv[1], std::ios::binary);
  std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  if (previous == text) return 0;
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  if (!file) {
    std::cerr << "rastex-fontgen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
