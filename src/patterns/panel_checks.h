// The checks people judge flat panels with beyond the basic fields: inversion, uniformity,
// tint near black and white per channel, video levels, banding, viewing angle, low-contrast
// sharpness, subpixel layout, gamma per channel and along the sRGB curve, local dimming and
// chroma subsampling. Each is drawn from the screen's own size on an 8-bit DAC; a series goes
// page by page on any key or click, "x" in a wait ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/program.h"
#include "frame/texts.h"
#include "patterns/flat_panel.h"

namespace rastex {

// --- What the series share --------------------------------------------------------------------

// A pattern of `pages` pictures, each with its own DAC load, shown one after the other.
struct Series {
  int pages;
  Levels (*levels)(int page);
  void (*draw)(Program& p, int page);
};
void ShowSeries(Program& p, const Series& series);

// The band at the foot of the screen for a line of instruction, two legend lines high.
Box LegendStrip(int width, int height);
void DrawLegendStrip(Program& p, const std::string& text, int ground, int colour);

// Cell `index` of `cells` side by side across a screen `width` wide, centred, each field three
// quarters of its cell wide, from y1 down `height` rows.
Box RowCell(int width, int cells, int index, int y1, int height);
// Patches filled with their values, each value written under its patch `gap` rows down.
void DrawNumberedPatches(Program& p, std::span<const Box> patches, std::span<const int> values,
                         int gap, int text_colour);

// Level v of a ramp from `from` (v = 0) to `to` (v = 255), rounded to the nearest.
uint8_t RampLevel(uint8_t from, uint8_t to, int v);
Levels RampLevels(Rgb8 from, Rgb8 to);

// --- Inversion --------------------------------------------------------------------------------
// Two colours that light alternate subpixels, magenta (R_B) and green (_G_), laid out in cells
// that match one of the ways a panel flips the polarity of its subpixels; phase 1 swaps them.
struct InversionPattern {
  const char* name;
  int cell_width;   // pixels
  int cell_height;  // rows; 0: whole columns
};
inline constexpr std::array<InversionPattern, 4> kInversionPatterns = {{
    {N_("Punkt 1x1"), 1, 1},
    {N_("Punkt 1x2"), 1, 2},
    {N_("Spalten"), 1, 0},
    {N_("Pixelpaare 2x1"), 2, 1},
}};
inline constexpr int kInversionPhases = 2;
inline constexpr int kInversionMagenta = 1;
inline constexpr int kInversionGreen = 2;
// The colour index of pixel (x, y) on page `page` (pattern page / 2, phase page % 2).
int InversionColour(int page, int x, int y);
void ShowInversion(Program& p);

// --- Uniformity -------------------------------------------------------------------------------
struct UniformityField {
  const char* label;
  int value;  // of 255, the share rounded to the nearest
  int mark;   // the marks of the 3x3 grid
};
inline constexpr std::array<UniformityField, 5> kUniformityFields = {{
    {"5 %", 13, 45},
    {"10 %", 26, 58},
    {"25 %", 64, 96},
    {"50 %", 128, 96},
    {"75 %", 191, 159},
}};
inline constexpr int kUniformityGrid = 3;
// The centre of mark (i, j) of the grid, and the half length of its arms.
struct MarkCentre {
  int x, y;
};
MarkCentre UniformityMark(int width, int height, int i, int j);
int UniformityArm(int height);
void ShowUniformity(Program& p);

// --- Near black and near white per channel ----------------------------------------------------
inline constexpr int kChannelSteps = 32;
inline constexpr int kChannelStepsPerRow = 16;
struct ChannelStepLayout {
  std::array<Box, 2> surround;                            // near black, near white
  std::array<std::array<Box, kChannelSteps>, 2> patches;  // [half][step]
};
ChannelStepLayout ChannelStepGeometry(int width, int height);
// The value of patch `step` (0..31): 1..32 on black, 223..254 on white.
int ChannelStepValue(int half, int step);
void ShowChannelSteps(Program& p);  // pages red, green, blue

// --- Video levels 16..235 ---------------------------------------------------------------------
struct RangeHalf {
  int ground;
  std::array<int, 5> bars;
};
inline constexpr std::array<RangeHalf, 2> kRangeHalves = {{
    {16, {0, 8, 12, 20, 24}},
    {235, {225, 230, 240, 245, 255}},
}};
struct VideoRangeLayout {
  std::array<Box, 2> half;
  std::array<std::array<Box, 5>, 2> bars;
};
VideoRangeLayout VideoRangeGeometry(int width, int height);
void DrawVideoRange(Program& p);  // colour index = grey value
void ShowVideoRange(Program& p);

// --- Banding ramps ----------------------------------------------------------------------------
struct BandingRamp {
  const char* name;
  Rgb8 from, to;
};
inline constexpr std::array<BandingRamp, 6> kBandingRamps = {{
    {N_("Grau"), {0, 0, 0}, {255, 255, 255}},
    {N_("Rot"), {0, 0, 0}, {255, 0, 0}},
    {N_("Grün"), {0, 0, 0}, {0, 255, 0}},
    {N_("Blau"), {0, 0, 0}, {0, 0, 255}},
    {N_("Rot-Blau"), {255, 0, 0}, {0, 0, 255}},
    {N_("Grün-Magenta"), {0, 255, 0}, {255, 0, 255}},
}};
// The ramp level of column x: all 256 levels left to right, widths differing by one at most.
int BandingLevel(int width, int x);
void ShowBanding(Program& p);

// --- Viewing angle ----------------------------------------------------------------------------
struct AngleRow {
  Rgb8 a, b;
};
inline constexpr std::array<AngleRow, 5> kAngleRows = {{
    {{112, 112, 112}, {144, 144, 144}},
    {{230, 180, 150}, {180, 130, 100}},
    {{200, 60, 60}, {60, 60, 200}},
    {{60, 180, 60}, {180, 60, 180}},
    {{220, 200, 60}, {60, 80, 200}},
}};
inline constexpr int kAngleTileRows = 9;
int AngleTileColumns(int width, int height);
// The colour index of tile (i, j): 1 + 2 * (row kind) + checker.
int AngleTileColour(int i, int j);
Box AngleTile(int width, int height, int i, int j);
Levels ViewingAngleLevels();
void DrawViewingAngle(Program& p);
void ShowViewingAngle(Program& p);

// --- Low-contrast sharpness -------------------------------------------------------------------
inline constexpr int kSharpnessGround = 128;
inline constexpr int kSharpnessLow = 126;
inline constexpr int kSharpnessHigh = 130;
inline constexpr std::array<int, 3> kSharpnessPitches = {1, 2, 4};
struct SharpnessLayout {
  std::array<Box, 3> vertical;    // lines running up and down, one field per pitch
  std::array<Box, 3> horizontal;  // lines running across
};
SharpnessLayout SharpnessGeometry(int width, int height);
void DrawSharpness(Program& p);  // colour index = grey value
void ShowSharpness(Program& p);

// --- Subpixel layout --------------------------------------------------------------------------
struct SubpixelColour {
  const char* name;
  int colour;
  Rgb8 rgb;
};
inline constexpr std::array<SubpixelColour, 4> kSubpixelColours = {{
    {N_("Rot"), 1, {255, 0, 0}},
    {N_("Grün"), 2, {0, 255, 0}},
    {N_("Blau"), 3, {0, 0, 255}},
    {N_("Weiß"), 4, {255, 255, 255}},
}};
inline constexpr int kSubpixelLinePitch = 4;  // one line lit in every four
struct SubpixelLayout {
  std::array<Box, 4> vertical;    // single columns, one field per colour
  std::array<Box, 4> horizontal;  // single rows
  std::array<Box, 2> triples;     // columns red, green, blue and blue, green, red
  std::array<Box, 5> text;        // fine text in each colour, and black on white
};
SubpixelLayout SubpixelGeometry(int width, int height);
// The colour of column `x - box.x1` in the triple field `order` (0: R G B, 1: B G R).
int TripleColour(int order, int column);
Levels SubpixelLevels();
void DrawSubpixels(Program& p);
void ShowSubpixels(Program& p);

// --- Gamma per channel and along the sRGB curve -----------------------------------------------
// The sRGB field: rows of 0 and 255 with one, two or three rows lit in four give a quarter,
// half and three quarters of white's light; the solid square is the value sRGB encodes that
// light as, 1.055 * L^(1/2.4) - 0.055.
struct SrgbStep {
  int lit_rows;  // of four
  int value;
};
inline constexpr std::array<SrgbStep, 3> kSrgbSteps = {{{1, 137}, {2, 188}, {3, 225}}};
int SrgbEncode(double light);
struct SrgbLayout {
  std::array<Box, 3> lines;
  std::array<Box, 3> solid;
};
SrgbLayout SrgbGeometry(int width, int height);
void ShowChannelGamma(Program& p);  // pages red, green, blue, then the sRGB field in grey

// --- Local dimming ----------------------------------------------------------------------------
inline constexpr int kDimmingGrid = 5;                            // positions across and down
inline constexpr std::array<int, 3> kDimmingSizes = {20, 10, 5};  // box side = height / n
struct DimmingState {
  int column = kDimmingGrid / 2, row = kDimmingGrid / 2, size = 1;
};
Box DimmingBox(int width, int height, const DimmingState& s);
// The state an input event leads to; false when the event ends the pattern.
bool NextDimming(DimmingState& s, const InputEvent& event);
void DrawDimming(Program& p, const DimmingState& s);  // colour index = grey value
void ShowDimming(Program& p);

// --- Chroma 4:4:4 -----------------------------------------------------------------------------
struct ChromaPair {
  Rgb8 text, ground;
};
inline constexpr std::array<ChromaPair, 6> kChromaPairs = {{
    {{255, 0, 0}, {0, 0, 255}},
    {{0, 0, 255}, {255, 0, 0}},
    {{0, 255, 0}, {255, 0, 255}},
    {{255, 0, 255}, {0, 255, 0}},
    {{255, 255, 0}, {0, 0, 255}},
    {{0, 255, 255}, {255, 0, 0}},
}};
inline constexpr int kChromaTitle = 13;  // white, on the black band at the top
Box ChromaBand(int width, int height, int band);
// The field of columns inside band `band`: text colour on even x - x1, ground on odd.
Box ChromaColumns(int width, int height, int band);
int ChromaTextColour(int band);    // 1 + 2 * band
int ChromaGroundColour(int band);  // 2 + 2 * band
Levels ChromaLevels();
void DrawChroma(Program& p);
void ShowChroma(Program& p);

}  // namespace rastex
