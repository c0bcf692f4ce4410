// Patterns for flat panels and televisions, each drawn from the screen's own size with an 8-bit
// DAC: pure colour fields, grey steps and ramps, near-black and near-white steps, a gamma check,
// clock and phase lines, and safe-area frames. Each Show* draws, waits, and leaves the DAC as
// it found it; "x" in a wait ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/program.h"
#include "frame/texts.h"
#include "patterns/eight_bit_screen.h"

namespace rastex {

struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

// --- Reine Farben -----------------------------------------------------------------------------
struct PureColour {
  const char* name;
  Rgb8 rgb;
};
inline constexpr std::array<PureColour, 9> kPureColours = {{
    {N_("Schwarz"), {0, 0, 0}},
    {N_("Weiß"), {255, 255, 255}},
    {N_("Rot"), {255, 0, 0}},
    {N_("Grün"), {0, 255, 0}},
    {N_("Blau"), {0, 0, 255}},
    {N_("Cyan"), {0, 255, 255}},
    {N_("Magenta"), {255, 0, 255}},
    {N_("Gelb"), {255, 255, 0}},
    {N_("Grau 50 %"), {128, 128, 128}},
}};
// The palette of the series: register i is colour i.
Levels PureColourLevels();
// Colour `index` of kPureColours over the whole screen.
void DrawPureColour(Program& p, int index);
void ShowPureColours(Program& p);

// --- Graustufen -------------------------------------------------------------------------------
struct GreyScaleLayout {
  Box wedge16;
  Box wedge32;
  Box ramp;
  int ramp_level_width = 1;  // pixels per level
};
GreyScaleLayout GreyScaleGeometry(int width, int height);
// The value of step `step` of an n-step wedge (0 and 255 at the ends).
int WedgeValue(int steps, int step);
// The tints of the four pages: grey, red, green, blue.
inline constexpr std::array<PureColour, 4> kRampTints = {{
    {N_("Grau"), {255, 255, 255}},
    {N_("Rot"), {255, 0, 0}},
    {N_("Grün"), {0, 255, 0}},
    {N_("Blau"), {0, 0, 255}},
}};
// One page: the wedges and the ramp in tint `page`, with TintLevels(tint) meant to be loaded;
// colour index v is level v.
void DrawGreyScalePage(Program& p, int page);
void ShowGreyScales(Program& p);

// --- Schwarz- und Weißwert --------------------------------------------------------------------
inline constexpr int kLevelSteps = 17;
struct LevelRow {
  int surround;
  int first;  // values first .. first + 16
  const char* title;
};
inline constexpr std::array<LevelRow, 2> kLevelRows = {{
    {0, 0, N_("Schwarzwert: 0 bis 16 auf 0")},
    {255, 239, N_("Weißwert: 239 bis 255 auf 255")},
}};
struct LevelLayout {
  std::array<Box, 2> surround;                          // the two halves
  std::array<std::array<Box, kLevelSteps>, 2> patches;  // [row][step]
};
LevelLayout LevelGeometry(int width, int height);
void DrawBlackWhiteLevels(Program& p);  // colour index = grey value
void ShowBlackWhiteLevels(Program& p);

// --- Gamma ------------------------------------------------------------------------------------
inline constexpr std::array<double, 5> kGammas = {1.8, 2.0, 2.2, 2.4, 2.6};
// The solid value that looks like the 0/255 line field at gamma `gamma`: 255 * 0.5^(1/gamma).
int GammaMatch(double gamma);
struct GammaLayout {
  std::array<Box, 5> lines;  // each field of lines, the solid square inside it
  std::array<Box, 5> solid;
};
GammaLayout GammaGeometry(int width, int height);
// `n` fields of lines side by side, each with its solid square, as the gamma check has them.
void LineFieldRow(int width, int height, int n, Box* lines, Box* solid);
// The gamma fields under `title`, the first line of the legend.
void DrawGammaFields(Program& p, std::string_view title);
void DrawGammaCheck(Program& p);  // colour index = grey value
void ShowGammaCheck(Program& p);

// --- Takt und Phase ---------------------------------------------------------------------------
inline constexpr int kMinPitch = 1;
inline constexpr int kMaxPitch = 8;
struct ClockPhaseLayout {
  Box lines;    // vertical lines, `pitch` pixels lit and `pitch` dark
  Box checker;  // squares of pitch x pitch
  Box legend;
};
ClockPhaseLayout ClockPhaseGeometry(int width, int height);
void DrawClockPhase(Program& p, int pitch);  // colour index = grey value
// The pitch an input event leads to, or 0 when the event ends the pattern.
int NextPitch(int pitch, const InputEvent& event);
void ShowClockPhase(Program& p);

// --- Sicherer Bereich -------------------------------------------------------------------------
// Today's broadcast numbers: action safe at 93 % and title (graphics) safe at 90 % of width and
// height, and the centre cuts a wide picture loses on 4:3 and 14:9 sets.
struct SafeFrame {
  const char* label;
  double share;            // of width and height; 0 for a centre cut
  int aspect_w, aspect_h;  // the cut's shape, full height or full width
  uint8_t colour;
  Rgb8 rgb;
};
inline constexpr std::array<SafeFrame, 5> kSafeFrames = {{
    {N_("4:3-Ausschnitt"), 0, 4, 3, 4, {0, 255, 255}},
    {N_("14:9-Ausschnitt"), 0, 14, 9, 5, {255, 0, 255}},
    {N_("100 % ganzes Bild"), 1.0, 0, 0, 1, {255, 255, 255}},
    {N_("93 % Aktion: alles Wichtige"), 0.93, 0, 0, 2, {255, 255, 0}},
    {N_("90 % Titel: Schrift und Grafik"), 0.90, 0, 0, 3, {0, 255, 0}},
}};
Box SafeFrameBox(const SafeFrame& frame, int width, int height);
Levels SafeAreaLevels();
void DrawSafeArea(Program& p);
void ShowSafeArea(Program& p);

}  // namespace rastex
