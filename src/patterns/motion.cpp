/*
 * Draws test pictures for a panel's behaviour in motion, one frame at a time, and counts the
 * refreshes that were missed. ShowMotion runs the loop: it paints the status band, lets the chosen
 * pattern draw below it, presents the rectangles both reported as changed, and feeds the result to
 * MotionCount. Positions are computed from the frame number, with no stored position to drift.
 * Some patterns paint their ground in frame 0 and later erase just what the frame before drew, so
 * numbers must start at 0 and rise by one at an unchanged speed and size. A speed change therefore
 * restarts at frame 0.
 */
#include "patterns/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/input.h"
#include "frame/texts.h"
#include "platform/edid/edid.h"
#include "platform/pc/keyboard.h"

namespace rastex {
namespace {

// Colour indices that double as grey values while the GreyLevels palette is loaded, which
// ShowMotion does before the first frame.
constexpr int kBlack = 0;
constexpr int kWhite = 255;
constexpr int kLaneGround = 40;
constexpr int kLaneLine = 90;
constexpr int kDark = 24;
constexpr char kExitChar = 'x';

// Both corners are inclusive, hence the + 1 in the sizes and the - 1 wherever a neighbouring area
// begins.
struct Area {
  int x1, y1, x2, y2;
  int height() const { return y2 - y1 + 1; }
  int width() const { return x2 - x1 + 1; }
};

// Below the status band.
Area PatternArea(const MotionFrame& f) {
  return {0, MotionStatusHeight(f.height), f.width - 1, f.height - 1};
}

// Cuts the rectangle to the area `a` and drops it if nothing remains. An object entering at x =
// -60 with side 100 is reported as columns 0 to 39.
void Changed(std::vector<FrameRect>& changed, int x1, int y1, int x2, int y2, const Area& a) {
  x1 = std::max(x1, a.x1), y1 = std::max(y1, a.y1);
  x2 = std::min(x2, a.x2), y2 = std::min(y2, a.y2);
  if (x1 <= x2 && y1 <= y2) changed.push_back({x1, y1, x2, y2});
}

// Where a thing `size` wide that moves `ppf` a frame has its left edge in frame n: it starts at
// the left edge, leaves at the right and comes in again from the left.
int Travel(uint64_t n, int ppf, int size, int width) {
  const uint64_t lap = static_cast<uint64_t>(width + size);
  return static_cast<int>((n * static_cast<uint64_t>(ppf) + static_cast<uint64_t>(size)) % lap) -
         size;
}

// Two decimals, with the point replaced by the translated separator: 59.94 becomes 59,94 where
// that is a comma. As in GammaName, the translation must not be empty.
std::string Decimal(const Program& p, double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  const char separator = Tr(p, ",", "Dezimaltrenner").front();
  std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// --- The object of our own: a white block with a black cross of one-pixel lines, whose fine
// lines blur first when the panel smears motion. -------------------------------------------------
void DrawObject(Program& p, int x, int y, int side) {
  FillBox(p, x, y, x + side - 1, y + side - 1, kWhite);
  p.gd.SetColor(kBlack);
  for (int k = 1; k <= 2; ++k) {
    p.gd.Line(x + side * k / 3, y, x + side * k / 3, y + side - 1);
    p.gd.Line(x, y + side * k / 3, x + side - 1, y + side * k / 3);
  }
  FillBox(p, x + side / 6, y + side / 6, x + side / 3 - 1, y + side / 3 - 1, kBlack);
}

int ObjectSide(int lane_height) { return std::max(8, lane_height * 3 / 5); }

// One lane: the object at its speed, a label naming the speed at the lane's left.
void DrawLane(Program& p, const MotionFrame& f, const Area& lane, int speed_offset, bool full,
              std::vector<FrameRect>& changed) {
  const int side = ObjectSide(lane.height());
  const int y = lane.y1 + (lane.height() - side) / 2;
  const int ppf = f.PixelsPerFrame(speed_offset);
  if (full) {
    FillBox(p, lane.x1, lane.y1, lane.x2, lane.y2, kLaneGround);
    p.gd.SetColor(kLaneLine);
    p.gd.Line(lane.x1, lane.y2, lane.x2, lane.y2);
    Changed(changed, lane.x1, lane.y1, lane.x2, lane.y2, lane);
  } else {
    // Erases the object where the previous frame put it, which works only if speed and lane are
    // the same as then. Frame 0 must take the other branch, as number - 1 would wrap around there.
    const int old_x = Travel(f.number - 1, ppf, side, f.width);
    FillBox(p, std::max(old_x, 0), y, std::min(old_x + side - 1, lane.x2), y + side - 1,
            kLaneGround);
    Changed(changed, old_x, y, old_x + side - 1, y + side - 1, lane);
  }
  const int x = Travel(f.number, ppf, side, f.width);
  // The viewport clips the object at the lane's edges while it enters or leaves, and makes
  // coordinates relative to the lane, hence y - lane.y1. The full screen must be set again before
  // the label, which uses screen coordinates.
  p.gd.SetViewPort(lane.x1, lane.y1, lane.x2, lane.y2, true);
  DrawObject(p, x, y - lane.y1, side);
  p.gd.SetViewPort(0, 0, f.width - 1, f.height - 1, true);
  Changed(changed, x, y, x + side - 1, y + side - 1, lane);
  const int th = LegendHeight(f.height);
  // The label is drawn anew in each frame, after the object, so it stays on top. Its speed is
  // computed back from the whole pixels per frame: 16 at 59.94 Hz reads 959 px/s.
  Legend(p, th / 2, lane.y1 + th / 2,
         FillIn(Tr(p, "{} px/Bild, {} px/s"),
                {std::to_string(ppf), std::to_string(static_cast<int>(std::lround(ppf * f.hz)))}),
         kLaneLine, 0);
  Changed(changed, 0, lane.y1, f.width - 1, lane.y1 + 2 * th, lane);
}

// Three lanes run one speed step below, at and above the chosen speed. At either end of the speed
// table two lanes show the same speed, because the offset is clamped. Each lane's end is computed
// from the next one's start, so rounding leaves no gap: 1000 rows split into 333, 333 and 334.
void DrawObjects(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  const Area a = PatternArea(f);
  const bool full = f.number == 0;
  for (int i = 0; i < 3; ++i) {
    const Area lane{a.x1, a.y1 + a.height() * i / 3, a.x2, a.y1 + a.height() * (i + 1) / 3 - 1};
    DrawLane(p, f, lane, i - 1, full, changed);
  }
}

// --- Ghosting and overshoot: bars of three greys moving over four grounds. A slow panel
// trails a bar with a smear of the ground's grey; overdrive leaves a too-dark or too-bright
// edge behind or ahead of it. -------------------------------------------------------------------
constexpr std::array<int, 4> kGhostGrounds = {32, 96, 160, 224};
constexpr std::array<int, 3> kGhostBars = {0, 128, 255};

// Each row is painted completely in each frame, so nothing depends on the previous one. The bar's
// thickness is a third of the row, at least 4 pixels, and half of that stays free above and below
// it: a row of 240 has a bar 80 wide and 160 high.
void DrawGhosting(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  const Area a = PatternArea(f);
  const int rows = static_cast<int>(kGhostGrounds.size());
  const int ppf = f.PixelsPerFrame();
  for (int r = 0; r < rows; ++r) {
    const int y1 = a.y1 + a.height() * r / rows;
    const int y2 = a.y1 + a.height() * (r + 1) / rows - 1;
    const int bar = std::max(4, (y2 - y1 + 1) / 3);
    const int spacing = f.width / static_cast<int>(kGhostBars.size());
    FillBox(p, a.x1, y1, a.x2, y2, kGhostGrounds[r]);
    for (size_t b = 0; b < kGhostBars.size(); ++b) {
      // Travel can return -bar, so a full lap is added before the remainder to keep the operand
      // from going negative. With width 1920 and bar 80, the second and third bars start at 560
      // and 1200, one spacing of 640 apart.
      const int x =
          (Travel(f.number, ppf, bar, f.width) + static_cast<int>(b) * spacing + f.width + bar) %
              (f.width + bar) -
          bar;
      FillBox(p, std::max(x, 0), y1 + bar / 2, std::min(x + bar - 1, a.x2), y2 - bar / 2,
              kGhostBars[b]);
    }
    Changed(changed, a.x1, y1, a.x2, y2, a);
  }
}

// --- Pursuit: the object over a track of markers that move with it, tall and short in turn.
// A camera that follows the object at its speed sees the markers stand still; where it does,
// the object's smear in the photo is the panel's own. -----------------------------------------
void DrawPursuit(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  // The lane takes the upper two thirds and erases through DrawLane, while the track below is
  // repainted whole. Both advance by the same pixels per frame, which keeps object and markers in
  // step.
  const Area a = PatternArea(f);
  const Area lane{a.x1, a.y1, a.x2, a.y1 + a.height() * 2 / 3 - 1};
  DrawLane(p, f, lane, 0, f.number == 0, changed);
  const Area track{a.x1, lane.y2 + 1, a.x2, a.y2};
  FillBox(p, track.x1, track.y1, track.x2, track.y2, kBlack);
  const int ppf = f.PixelsPerFrame();
  const int pitch = std::max(8, track.height() / 4);
  // The offset repeats after two pitches, not one, because tall and short markers alternate;
  // wrapping after one would swap them. With pitch 60 and 16 pixels a frame, frame 7 has offset
  // 112 and frame 8 has 8, where the next marker of the same height takes over.
  const int offset =
      static_cast<int>((f.number * static_cast<uint64_t>(ppf)) % static_cast<uint64_t>(2 * pitch));
  // A marker is as wide as one frame's step, so its place in the next frame begins exactly where
  // this one ends.
  const int width = std::max(1, ppf);
  // Starting two markers to the left keeps the left edge supplied while the offset grows to almost
  // two pitches.
  for (int k = -2; k * pitch < f.width + 2 * pitch; ++k) {
    const int x = k * pitch + offset;
    const int tall = (k % 2 == 0) ? track.height() * 3 / 4 : track.height() / 3;
    FillBox(p, std::max(x, 0), track.y1 + (track.height() - tall) / 2,
            std::min(x + width - 1, track.x2), track.y1 + (track.height() + tall) / 2, kWhite);
  }
  Changed(changed, track.x1, track.y1, track.x2, track.y2, a);
}

// --- Frame sequence: one cell lit a frame along a row, so a photo of a second or so shows a
// frame that was skipped as a dark cell and one shown twice as a brighter one. ------------------
int StripCells(const MotionFrame& f) {
  const int wanted = std::max(10, static_cast<int>(std::lround(f.hz)));
  return std::clamp(wanted, 10, std::max(10, f.width / 8));
}

void DrawStrip(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  const Area a = PatternArea(f);
  const int cells = StripCells(f);
  const int cell = f.width / cells;
  const int x0 = (f.width - cell * cells) / 2;
  const int y1 = a.y1 + a.height() / 3;
  const int y2 = a.y1 + a.height() * 2 / 3;
  // Ending at - 2 leaves one black column between cells: a cell 13 wide is filled for 12 columns.
  auto cell_box = [&](int i) { return Area{x0 + i * cell, y1, x0 + (i + 1) * cell - 2, y2}; };
  const int lit = static_cast<int>(f.number % static_cast<uint64_t>(cells));
  if (f.number == 0) {
    FillBox(p, a.x1, a.y1, a.x2, a.y2, kBlack);
    for (int i = 0; i < cells; ++i) {
      const Area c = cell_box(i);
      FillBox(p, c.x1, c.y1, c.x2, c.y2, kDark);
    }
    const int th = LegendHeight(f.height);
    for (int i = 0; i < cells; i += 10) {
      Legend(p, cell_box(i).x1, y2 + th, std::to_string(i), kLaneLine, 0);
    }
    Changed(changed, a.x1, a.y1, a.x2, a.y2, a);
  } else {
    // Only the cell lit last is darkened. After a full row this is the last cell while the first
    // lights up again. The numbers below are drawn in frame 0 and stay untouched.
    const int before = static_cast<int>((f.number - 1) % static_cast<uint64_t>(cells));
    const Area c = cell_box(before);
    FillBox(p, c.x1, c.y1, c.x2, c.y2, kDark);
    Changed(changed, c.x1, c.y1, c.x2, c.y2, a);
  }
  const Area c = cell_box(lit);
  FillBox(p, c.x1, c.y1, c.x2, c.y2, kWhite);
  Changed(changed, c.x1, c.y1, c.x2, c.y2, a);
}

// --- Counter: the frame's number in digits of bars, large enough to photograph beside a
// reference display. ---------------------------------------------------------------------------
// Segments a..g of each digit, bit 0 = a (top), clockwise, g the middle.
constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The boxes stand in the bit order of kSegments and must keep it. Segments that are off are
// painted dark rather than skipped, so a new digit replaces the old one without clearing first.
// The digit must be 0 to 9.
void DrawDigit(Program& p, int digit, int x, int y, int w, int h) {
  const int t = std::max(2, w / 6);
  const int mid = y + h / 2;
  const uint8_t s = kSegments[digit];
  const Area bars[7] = {{x, y, x + w - 1, y + t - 1},
                        {x + w - t, y, x + w - 1, mid},
                        {x + w - t, mid, x + w - 1, y + h - 1},
                        {x, y + h - t, x + w - 1, y + h - 1},
                        {x, mid, x + t - 1, y + h - 1},
                        {x, y, x + t - 1, mid},
                        {x, mid - t / 2, x + w - 1, mid - t / 2 + t - 1}};
  for (int i = 0; i < 7; ++i) {
    FillBox(p, bars[i].x1, bars[i].y1, bars[i].x2, bars[i].y2, (s >> i) & 1 ? kWhite : kDark);
  }
}

constexpr int kCounterDigits = 6;

void DrawCounter(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  const Area a = PatternArea(f);
  // Six digits and five gaps of a third take just under 8 digit widths, so the number fits across;
  // the height limit keeps it within two thirds of the area. In an area 1920x1000 a digit is
  // 240x480, and the whole number 1840 wide.
  const int w = std::min(a.width() / (kCounterDigits + 2), a.height() / 3);
  const int h = 2 * w;
  const int gap = w / 3;
  const int total = kCounterDigits * w + (kCounterDigits - 1) * gap;
  const int x0 = (f.width - total) / 2;
  const int y0 = a.y1 + (a.height() - h) / 2;
  if (f.number == 0) FillBox(p, a.x1, a.y1, a.x2, a.y2, kBlack);
  uint64_t n = f.number;
  // Digits are filled from the right by repeated division, with leading zeros. Beyond six places
  // the upper ones are dropped: frame 1234567 shows 234567.
  for (int i = kCounterDigits - 1; i >= 0; --i, n /= 10) {
    DrawDigit(p, static_cast<int>(n % 10), x0 + i * (w + gap), y0, w, h);
  }
  Changed(changed, x0, y0, x0 + total - 1, y0 + h - 1, a);
  if (f.number == 0) Changed(changed, a.x1, a.y1, a.x2, a.y2, a);
}

// --- Moving gratings: lines one and two pixels wide and a one-pixel checkerboard, moving. What
// stays resolved in motion is the panel's motion resolution. ------------------------------------
// A fill pattern of `row_even` and `row_odd` (bit 7 the leftmost pixel of each 8), moved `shift`
// pixels to the right: fill patterns lie fixed on the screen, so moving one is turning its bits.
FillPatternType MovedPattern(uint8_t row_even, uint8_t row_odd, int shift) {
  // Rotates the byte right by the shift modulo 8, bits leaving on the right coming back on the
  // left: 0xCC turned by 1 is 0x66. The cast discards what the left shift pushes above bit 7.
  auto turn = [shift](uint8_t v) {
    const int s = shift & 7;
    return static_cast<uint8_t>((v >> s) | (v << ((8 - s) & 7)));
  };
  FillPatternType pattern;
  for (size_t r = 0; r < pattern.size(); ++r) pattern[r] = turn(r % 2 == 0 ? row_even : row_odd);
  return pattern;
}

struct GratingBand {
  uint8_t row_even, row_odd;
};
// One-pixel lines, two-pixel lines, the one-pixel checkerboard.
constexpr std::array<GratingBand, 3> kGratingBands = {{{0xAA, 0xAA}, {0xCC, 0xCC}, {0xAA, 0x55}}};

void DrawGratings(Program& p, const MotionFrame& f, std::vector<FrameRect>& changed) {
  const Area a = PatternArea(f);
  const int ppf = f.PixelsPerFrame();
  // The whole distance travelled is reduced modulo 8, the width of a fill pattern: at 3 pixels a
  // frame, frame 5 has moved 15 and needs shift 7.
  const int shift = static_cast<int>((f.number * static_cast<uint64_t>(ppf)) % 8);
  const int bands = static_cast<int>(kGratingBands.size());
  for (int b = 0; b < bands; ++b) {
    const int y1 = a.y1 + a.height() * b / bands;
    const int y2 = a.y1 + a.height() * (b + 1) / bands - 1;
    FillBox(p, a.x1, y1, a.x2, y2, kBlack);
    p.gd.SetFillPattern(MovedPattern(kGratingBands[b].row_even, kGratingBands[b].row_odd, shift),
                        kWhite);
    p.gd.Bar(a.x1, y1, a.x2, y2);
    Changed(changed, a.x1, y1, a.x2, y2, a);
  }
}

// The ShowMotion... functions below pick their pattern by position, so a change of order here must
// be carried over to them.
constexpr std::array<MotionPattern, 6> kMotionPatterns = {{
    {"object", N_("Objekt"), DrawObjects},
    {"ghosting", N_("Nachziehen"), DrawGhosting},
    {"pursuit", N_("Verfolgung"), DrawPursuit},
    {"sequence", N_("Bildfolge"), DrawStrip},
    {"counter", N_("Zähler"), DrawCounter},
    {"gratings", N_("Raster"), DrawGratings},
}};

}  // namespace

// Motion goes in whole pixels, at least one per frame, so the true speed can differ from the one
// asked for: 960 px/s at 144 Hz is 6.67, rounded to 7, which makes 1008 px/s. An unknown rate
// counts as 60 Hz.
int PixelsPerFrame(int pixels_per_second, double hz) {
  if (hz <= 0) hz = 60;
  return std::max(1, static_cast<int>(std::lround(pixels_per_second / hz)));
}

// The offset is clamped to the speed table. The namespace is spelled out because the member's own
// name hides the free function.
int MotionFrame::PixelsPerFrame(int speed_offset) const {
  const int i = std::clamp(speed + speed_offset, 0, static_cast<int>(kMotionSpeeds.size()) - 1);
  return rastex::PixelsPerFrame(kMotionSpeeds[i], hz);
}

// A jump in the refresh number means the refreshes between were missed: after 100, a frame shown
// at 103 adds 2. The first frame has no predecessor and only sets the starting point.
void MotionCount::Add(const FrameShown& shown) {
  if (frames == 0) {
    first_refresh = shown.refresh;
    first_ms = shown.time_ms;
  } else if (shown.refresh > last_refresh + 1) {
    missed += shown.refresh - last_refresh - 1;
  }
  last_refresh = shown.refresh;
  last_ms = shown.time_ms;
  ++frames;
}

// Divides refreshes, not frames drawn, by the time between first and last, so missed frames do not
// lower the rate: 600 refreshes in 10000 ms are 60 Hz. Returns 0 until both number and time have
// advanced.
double MotionCount::MeasuredHz() const {
  if (last_refresh <= first_refresh || last_ms <= first_ms) return 0;
  return static_cast<double>(last_refresh - first_refresh) * 1000.0 / (last_ms - first_ms);
}

std::span<const MotionPattern> MotionPatterns() { return kMotionPatterns; }

// PatternArea starts right below this height and DrawMotionStatus fills exactly this band, so both
// must take it from here.
int MotionStatusHeight(int height) { return 4 * LegendHeight(height); }

MotionStatus MotionStatusText(const Program& p, const MotionFrame& f, const MotionCount& c,
                              const RefreshRate& rate, std::string_view edid_check) {
  const int ppf = f.PixelsPerFrame();
  const std::string speed =
      FillIn(Tr(p, "{} px/Bild = {} px/s"),
             {std::to_string(ppf), std::to_string(static_cast<int>(std::lround(ppf * f.hz)))});
  const double measured = c.MeasuredHz();
  const std::string measured_text = measured > 0 ? Decimal(p, measured) : "-";
  // The measured rate appears only when presentation is locked to the refresh, and as "-" until
  // there is one. The other two cases say that the clock sets the pace.
  const std::string refresh =
      rate.hz <= 0  ? std::string(Tr(p, "Bildrate unbekannt: 60 Hz nach der Uhr"))
      : rate.locked ? FillIn(Tr(p, "{} Hz, gemessen {}"), {Decimal(p, rate.hz), measured_text})
                    : FillIn(Tr(p, "{} Hz nach der Uhr, nicht im Bildtakt"), {Decimal(p, rate.hz)});
  std::string count =
      FillIn(Tr(p, "Bilder {}, verpasst {}"), {std::to_string(c.frames), std::to_string(c.missed)});
  if (!edid_check.empty()) count += "   " + std::string(edid_check);
  return {speed + "   " + refresh, count};
}

// Repaints the whole band, since the new text may be shorter than the old, and returns its
// rectangle for the caller to add to the changed list.
FrameRect DrawMotionStatus(Program& p, const MotionFrame& f, const MotionStatus& status) {
  const int band = MotionStatusHeight(f.height);
  const int th = LegendHeight(f.height);
  FillBox(p, 0, 0, f.width - 1, band - 1, kBlack);
  Legend(p, f.width / 2, th / 2, status.speed_and_rate, kWhite);
  Legend(p, f.width / 2, 2 * th, status.count, kWhite);
  return {0, 0, f.width - 1, band - 1};
}

FrameRect DrawMotionStatus(Program& p, const MotionFrame& f, const MotionCount& c,
                           const RefreshRate& rate, std::string_view edid_check) {
  return DrawMotionStatus(p, f, MotionStatusText(p, f, c, rate, edid_check));
}

// Returns an empty string if there is no EDID, the size is not positive or decoding fails, and the
// status then omits the check. Otherwise it looks for progressive modes of exactly this size and
// compares their rates with hz.
std::string EdidRateCheck(const Program& p, double hz, int width, int height,
                          std::span<const uint8_t> edid) {
  // Rates a mode list rounds alike (59.94 and 60, a timing's 144.006 and 144) are one rate here.
  constexpr double kSameRate = 0.005;
  constexpr size_t kRatesNamed = 5;
  if (edid.empty() || width <= 0 || height <= 0) return {};
  const edid::Edid decoded = edid::Decode(edid);
  if (!decoded.decoded) return {};
  std::vector<double> rates;
  for (const edid::ModeEntry& e : edid::ModeEntries(decoded)) {
    if (e.mode.width == width && e.mode.height == height && !e.mode.interlaced) {
      rates.push_back(e.mode.refresh_hz);
    }
  }
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (rates.empty()) return FillIn(Tr(p, "EDID kennt {} nicht"), {size});
  for (const double r : rates) {
    // The tolerance is relative, half a percent: at 60 Hz it is 0.3, so 59.94 matches. The text
    // names the EDID's rate, not the one passed in.
    if (hz > 0 && std::abs(r - hz) <= kSameRate * hz) {
      return FillIn(Tr(p, "EDID bestätigt {} Hz"), {Decimal(p, r)});
    }
  }
  std::string listed;
  for (size_t i = 0; i < rates.size() && i < kRatesNamed; ++i) {
    listed += (i > 0 ? "/" : "") + Decimal(p, rates[i]);
  }
  if (rates.size() > kRatesNamed) listed += "/...";
  // With a known rate, reaching this point means no listed rate matched, so the text says "only".
  // With an unknown rate nothing was compared and the rates are merely listed.
  return FillIn(hz > 0 ? Tr(p, "EDID: {} nur mit {} Hz") : Tr(p, "EDID: {} mit {} Hz"),
                {size, listed});
}

// Appends to `changed` without clearing it, so the caller empties the list between frames.
void DrawMotionFrame(Program& p, const MotionPattern& pattern, const MotionFrame& f,
                     std::vector<FrameRect>& changed) {
  // The object's cross and the lanes' edges are one pixel wide whatever the panel before left.
  p.gd.SetLineStyle(0, 0, 1);
  pattern.draw(p, f, changed);
}

void ShowMotionObject(Program& p) { ShowMotion(p, kMotionPatterns[0]); }
void ShowMotionGhosting(Program& p) { ShowMotion(p, kMotionPatterns[1]); }
void ShowMotionPursuit(Program& p) { ShowMotion(p, kMotionPatterns[2]); }
void ShowMotionSequence(Program& p) { ShowMotion(p, kMotionPatterns[3]); }
void ShowMotionCounter(Program& p) { ShowMotion(p, kMotionPatterns[4]); }
void ShowMotionGratings(Program& p) { ShowMotion(p, kMotionPatterns[5]); }

// Runs until a key other than the arrows or a mouse button ends it; the arrows step through the
// speeds. The palette in force before is restored on leaving.
void ShowMotion(Program& p, const MotionPattern& pattern) {
  const DacPalette saved = BeginLevels(p, GreyLevels());
  const RefreshRate rate = p.pc.Refresh();
  MotionFrame f;
  // The drawing falls back to 60 Hz, but `rate` keeps its original value so that the status text
  // and the EDID check can still tell that the rate is unknown.
  f.hz = rate.hz > 0 ? rate.hz : 60;
  f.width = ScreenWidth(p);
  f.height = ScreenHeight(p);
  const DisplayInfo desktop = p.pc.host().Display();
  const std::string edid_check = EdidRateCheck(p, rate.hz, desktop.desktop_width,
                                               desktop.desktop_height, p.pc.host().MonitorEdid());
  MotionCount count;
  std::vector<FrameRect> changed;
  for (uint64_t frame = 0;; ++frame) {
    changed.clear();
    f.number = frame;
    // The band is drawn before this frame is presented, so its counts cover the frames up to the
    // previous one.
    changed.push_back(DrawMotionStatus(p, f, count, rate, edid_check));
    DrawMotionFrame(p, pattern, f, changed);
    count.Add(p.pc.PresentAtRefresh(changed));
    InputEvent event;
    if (!PollInputEvent(p, event)) continue;
    const int step = event.buttons != 0                                       ? 0
                     : event.key == pc::kKeyUp || event.key == pc::kKeyRight  ? 1
                     : event.key == pc::kKeyDown || event.key == pc::kKeyLeft ? -1
                                                                              : 0;
    // Palette and screen are put back before either way out; "x" then also closes the graphics and
    // ends the program.
    if (step == 0) {
      EndLevels(p, saved);
      p.gd.ClearDevice();
      if (event.ch == kExitChar) {
        p.gd.CloseGraph();
        p.pc.Halt(0);
      }
      return;
    }
    f.speed = std::clamp(f.speed + step, 0, static_cast<int>(kMotionSpeeds.size()) - 1);
    // The loop's increment wraps this largest value to 0. Frame 0 repaints the ground, which is
    // needed because erasing with the new speed would miss the object drawn at the old one. The
    // counts are not reset and run on.
    frame = static_cast<uint64_t>(-1);  // a new speed starts the picture afresh
  }
}

}  // namespace rastex
