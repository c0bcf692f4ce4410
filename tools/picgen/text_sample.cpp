/*
 * Builds a black-on-white picture of text that can be laid edge to edge without visible joins.
 * MakeTextSample has one Renderer draw each entry of kLines on an in-memory screen and cut it down
 * to its ink rows, then spreads these blocks over one tile and copies the tile into the picture.
 * Open has to succeed before the first RenderLine, as it registers the fonts and sets the mode.
 */
#include "text_sample.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/graph/driver_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/graph/linked_graphics.h"
#include "platform/text/cp437.h"
#include "platform/video/memory_video_card.h"

namespace picgen {
namespace {

constexpr int kPaper = 255;
constexpr int kInk = 0;
// Lines are drawn on a scratch screen and measured by their ink; this leaves room for accents.
constexpr int kScratchTop = 64;
constexpr int kScratchMode = 2;  // 640 x 480

// The linked fonts get their numbers only when Open registers them, so the constant table names a
// face and FontOf translates it.
enum class Face { kBitmap, kComplex, kSmall, kBold };

struct TextLine {
  Face face;
  int size;
  std::string_view text;  // UTF-8; its words repeat until the line is full
};

// Top to bottom, from large to small type. Each phrase fills one period of the tile, so that
// side by side the tiles read as the phrase repeated.
constexpr TextLine kLines[] = {
    {Face::kComplex, 3, "Schärfe und Kontrast prüfen."},
    {Face::kBold, 2, "Zwölf Boxkämpfer jagen Viktor quer."},
    {Face::kComplex, 2, "Xylophonmusik quält jeden größeren Zwerg."},
    {Face::kSmall, 4, "Franz jagt im komplett verwahrlosten Taxi quer durch Bayern."},
    {Face::kBitmap, 1, "Polyfon zwitschernd aßen Mäxchens Vögel Rüben."},
    {Face::kSmall, 4, "Auch kleine Schrift muß an jeder Stelle scharf wirken."},
};

std::vector<std::string> Words(std::string_view utf8) {
  std::istringstream in{std::string(utf8)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(rastex::Cp437(w));
  return words;
}

class Renderer {
 public:
  Renderer() : gd_(card_) {}

  bool Open(std::string& error) {
    linked_ = rastex::RegisterLinkedGraphics(gd_);
    return rastex::OpenGraphicsMode(gd_, linked_.driver256, kScratchMode, &error);
  }

  // Draws one justified line whose words repeat at the tile period; returns its ink rows.
  std::vector<std::vector<uint8_t>> RenderLine(const TextLine& line, int phase,
                                               std::string& error) {
    // The previous line's ink has to go first, or InkRows would measure it along with this one.
    // The narrower view port set afterwards ends the drawing area at the tile's right edge.
    gd_.SetViewPort(0, 0, gd_.GetMaxX(), gd_.GetMaxY(), true);
    gd_.SetFillStyle(1, kPaper);
    gd_.Bar(0, 0, gd_.GetMaxX(), gd_.GetMaxY());
    gd_.SetViewPort(0, 0, kTilePeriodX - 1, gd_.GetMaxY(), true);
    gd_.SetTextStyle(FontOf(line.face), 0, line.size);
    gd_.SetTextJustify(0, 2);
    gd_.SetColor(kInk);

    const std::vector<std::string> words = Words(line.text);
    if (!Fits(words)) {
      error = "\"" + std::string(line.text) + "\" is wider than the tile";
      return {};
    }
    int total = 0;
    for (const std::string& w : words) total += gd_.TextWidth(w);
    const int gaps = static_cast<int>(words.size());
    const int spare = kTilePeriodX - total;
    int x = phase;
    for (int i = 0; i < gaps; ++i) {
      const int start = x % kTilePeriodX;
      gd_.OutTextXY(start, kScratchTop, words[i]);
      // The copy one period to the left supplies what runs past the right edge: a word 40 pixels
      // wide at column 360 fills 360 to 377 and, drawn again from -18, columns 0 to 21.
      gd_.OutTextXY(start - kTilePeriodX, kScratchTop, words[i]);
      // The differences of the rounded-down shares add up to exactly spare, so the phrase fills
      // the period: 10 spare pixels over 4 gaps give 2, 3, 2 and 3.
      x += gd_.TextWidth(words[i]) + spare * (i + 1) / gaps - spare * i / gaps;
    }
    return InkRows();
  }

 private:
  int FontOf(Face face) const {
    switch (face) {
      case Face::kBitmap:
        return rastex::kDefaultFont;
      case Face::kComplex:
        return linked_.complex_font;
      case Face::kSmall:
        return linked_.small_font;
      case Face::kBold:
        return linked_.bold_font;
    }
    return rastex::kDefaultFont;
  }

  // The phrase with at least a space between its words and at the wrap, or nothing.
  bool Fits(const std::vector<std::string>& words) const {
    // Charging one space per word, the last included, guarantees that RenderLine's spare is never
    // negative and that no gap gets narrower than this.
    const int space = std::max(3, gd_.TextWidth(" "));
    int used = 0;
    for (const std::string& w : words) used += gd_.TextWidth(w) + space;
    return used <= kTilePeriodX;
  }

  std::vector<std::vector<uint8_t>> InkRows() const {
    const rastex::Surface& s = card_.frame();
    std::vector<std::vector<uint8_t>> rows;
    int first = -1, last = -1;
    for (int y = 0; y < s.height(); ++y) {
      const uint8_t* r = s.Row(y);
      if (std::any_of(r, r + kTilePeriodX, [](uint8_t v) { return v != kPaper; })) {
        if (first < 0) first = y;
        last = y;
      }
    }
    // Blank rows between the first and last ink are kept; a screen without ink leaves first at -1
    // and yields no rows.
    for (int y = first; first >= 0 && y <= last; ++y) {
      const uint8_t* r = s.Row(y);
      rows.emplace_back(r, r + kTilePeriodX);
    }
    return rows;
  }

  // Must stay declared before gd_, which is constructed from it.
  rastex::MemoryVideoCard card_;
  rastex::GraphicsDevice gd_;
  rastex::LinkedGraphics linked_;
};

}  // namespace

bool MakeTextSample(IndexedPicture& picture, std::string& error) {
  Renderer renderer;
  if (!renderer.Open(error)) return false;
  std::vector<std::vector<std::vector<uint8_t>>> blocks;
  int ink_rows = 0;
  int phase = 0;
  for (const TextLine& line : kLines) {
    blocks.push_back(renderer.RenderLine(line, phase, error));
    // A failed line is recognised by error alone, so the caller has to pass it in empty.
    if (!error.empty()) return false;
    ink_rows += static_cast<int>(blocks.back().size());
    // Staggers the phrases: taken modulo 378, the six lines start at columns 0, 131, 262, 15, 146
    // and 277.
    phase += 131;
  }
  const int count = static_cast<int>(blocks.size());
  const int spare = kTilePeriodY - ink_rows;
  if (spare < 2 * count) {
    error = "the text lines need " + std::to_string(ink_rows) + " rows, the tile has " +
            std::to_string(kTilePeriodY);
    return false;
  }

  // The tile: lines spaced evenly, the gap at the vertical seam as wide as the others.
  std::vector<std::vector<uint8_t>> tile(kTilePeriodY, std::vector<uint8_t>(kTilePeriodX, kPaper));
  // Half a gap goes above the first line and the rest of the last gap stays below the final one.
  // With 30 spare rows and 6 lines, 2 rows on top and 3 at the bottom meet as a gap of 5.
  int y = spare / (2 * count);
  for (int i = 0; i < count; ++i) {
    for (const auto& row : blocks[i]) tile[y++] = row;
    y += spare * (i + 1) / count - spare * i / count;
  }

  picture = MakePicture(kSampleWidth, kSampleHeight, kSampleBytesPerLine, kPaper);
  for (int i = 0; i < 256; ++i) {
    picture.palette[i * 3] = picture.palette[i * 3 + 1] = picture.palette[i * 3 + 2] =
        static_cast<uint8_t>(i);
  }
  for (int row = 0; row < kSampleHeight; ++row) {
    const auto& src = tile[row % kTilePeriodY];
    picture.At(0, row) = kInk;
    // Column 0 is taken by the black edge, so tile columns 0 to 377 land in picture columns 1 to
    // 378.
    for (int x = 0; x < kTilePeriodX; ++x)
      picture.At(x + 1, row) = src[x] == kPaper ? kPaper : kInk;
  }
  return true;
}

}  // namespace picgen
