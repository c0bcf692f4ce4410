/*
 * Tells which size and refresh rate an EDID means when it names a timing by code, ID or bit, and
 * computes the real rate of a CVT timing. The lookups search or expose constant tables, so the
 * pointers and spans they return stay valid and are not the caller's to free. HDMI formats and
 * established timings III hold only numbers that lead into the larger tables. CvtRefresh uses no
 * table: it rejects sizes and rates that are not positive, then runs the standard or the reduced
 * blanking formula, which share CvtVerticalSync and the constants.
 */
#include "platform/edid/timing_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rastex::edid {
namespace {

// The CTA-861 video format codes with their frame sizes and exact refresh rates.
constexpr VideoFormat kVideoFormats[] = {
    {1, 640, 480, false, 59.940},       {2, 720, 480, false, 59.940},
    {3, 720, 480, false, 59.940},       {4, 1280, 720, false, 60.000},
    {5, 1920, 1080, true, 60.000},      {6, 1440, 480, true, 59.940},
    {7, 1440, 480, true, 59.940},       {8, 1440, 240, false, 60.054},
    {9, 1440, 240, false, 60.054},      {10, 2880, 480, true, 59.940},
    {11, 2880, 480, true, 59.940},      {12, 2880, 240, false, 60.054},
    {13, 2880, 240, false, 60.054},     {14, 1440, 480, false, 59.940},
    {15, 1440, 480, false, 59.940},     {16, 1920, 1080, false, 60.000},
    {17, 720, 576, false, 50.000},      {18, 720, 576, false, 50.000},
    {19, 1280, 720, false, 50.000},     {20, 1920, 1080, true, 50.000},
    {21, 1440, 576, true, 50.000},      {22, 1440, 576, true, 50.000},
    {23, 1440, 288, false, 50.080},     {24, 1440, 288, false, 50.080},
    {25, 2880, 576, true, 50.000},      {26, 2880, 576, true, 50.000},
    {27, 2880, 288, false, 50.080},     {28, 2880, 288, false, 50.080},
    {29, 1440, 576, false, 50.000},     {30, 1440, 576, false, 50.000},
    {31, 1920, 1080, false, 50.000},    {32, 1920, 1080, false, 24.000},
    {33, 1920, 1080, false, 25.000},    {34, 1920, 1080, false, 30.000},
    {35, 2880, 480, false, 59.940},     {36, 2880, 480, false, 59.940},
    {37, 2880, 576, false, 50.000},     {38, 2880, 576, false, 50.000},
    {39, 1920, 1080, true, 50.000},     {40, 1920, 1080, true, 100.000},
    {41, 1280, 720, false, 100.000},    {42, 720, 576, false, 100.000},
    {43, 720, 576, false, 100.000},     {44, 1440, 576, true, 100.000},
    {45, 1440, 576, true, 100.000},     {46, 1920, 1080, true, 120.000},
    {47, 1280, 720, false, 120.000},    {48, 720, 480, false, 119.880},
    {49, 720, 480, false, 119.880},     {50, 1440, 480, true, 119.880},
    {51, 1440, 480, true, 119.880},     {52, 720, 576, false, 200.000},
    {53, 720, 576, false, 200.000},     {54, 1440, 576, true, 200.000},
    {55, 1440, 576, true, 200.000},     {56, 720, 480, false, 239.760},
    {57, 720, 480, false, 239.760},     {58, 1440, 480, true, 239.760},
    {59, 1440, 480, true, 239.760},     {60, 1280, 720, false, 24.000},
    {61, 1280, 720, false, 25.000},     {62, 1280, 720, false, 30.000},
    {63, 1920, 1080, false, 120.000},   {64, 1920, 1080, false, 100.000},
    {65, 1280, 720, false, 24.000},     {66, 1280, 720, false, 25.000},
    {67, 1280, 720, false, 30.000},     {68, 1280, 720, false, 50.000},
    {69, 1280, 720, false, 60.000},     {70, 1280, 720, false, 100.000},
    {71, 1280, 720, false, 120.000},    {72, 1920, 1080, false, 24.000},
    {73, 1920, 1080, false, 25.000},    {74, 1920, 1080, false, 30.000},
    {75, 1920, 1080, false, 50.000},    {76, 1920, 1080, false, 60.000},
    {77, 1920, 1080, false, 100.000},   {78, 1920, 1080, false, 120.000},
    {79, 1680, 720, false, 24.000},     {80, 1680, 720, false, 25.000},
    {81, 1680, 720, false, 30.000},     {82, 1680, 720, false, 50.000},
    {83, 1680, 720, false, 60.000},     {84, 1680, 720, false, 100.000},
    {85, 1680, 720, false, 120.000},    {86, 2560, 1080, false, 24.000},
    {87, 2560, 1080, false, 25.000},    {88, 2560, 1080, false, 30.000},
    {89, 2560, 1080, false, 50.000},    {90, 2560, 1080, false, 60.000},
    {91, 2560, 1080, false, 100.000},   {92, 2560, 1080, false, 120.000},
    {93, 3840, 2160, false, 24.000},    {94, 3840, 2160, false, 25.000},
    {95, 3840, 2160, false, 30.000},    {96, 3840, 2160, false, 50.000},
    {97, 3840, 2160, false, 60.000},    {98, 4096, 2160, false, 24.000},
    {99, 4096, 2160, false, 25.000},    {100, 4096, 2160, false, 30.000},
    {101, 4096, 2160, false, 50.000},   {102, 4096, 2160, false, 60.000},
    {103, 3840, 2160, false, 24.000},   {104, 3840, 2160, false, 25.000},
    {105, 3840, 2160, false, 30.000},   {106, 3840, 2160, false, 50.000},
    {107, 3840, 2160, false, 60.000},   {108, 1280, 720, false, 48.000},
    {109, 1280, 720, false, 48.000},    {110, 1680, 720, false, 48.000},
    {111, 1920, 1080, false, 48.000},   {112, 1920, 1080, false, 48.000},
    {113, 2560, 1080, false, 48.000},   {114, 3840, 2160, false, 48.000},
    {115, 4096, 2160, false, 48.000},   {116, 3840, 2160, false, 48.000},
    {117, 3840, 2160, false, 100.000},  {118, 3840, 2160, false, 120.000},
    {119, 3840, 2160, false, 100.000},  {120, 3840, 2160, false, 120.000},
    {121, 5120, 2160, false, 24.000},   {122, 5120, 2160, false, 25.000},
    {123, 5120, 2160, false, 30.000},   {124, 5120, 2160, false, 48.000},
    {125, 5120, 2160, false, 50.000},   {126, 5120, 2160, false, 60.000},
    {127, 5120, 2160, false, 100.000},  {193, 5120, 2160, false, 120.000},
    {194, 7680, 4320, false, 24.000},   {195, 7680, 4320, false, 25.000},
    {196, 7680, 4320, false, 30.000},   {197, 7680, 4320, false, 48.000},
    {198, 7680, 4320, false, 50.000},   {199, 7680, 4320, false, 60.000},
    {200, 7680, 4320, false, 100.000},  {201, 7680, 4320, false, 120.000},
    {202, 7680, 4320, false, 24.000},   {203, 7680, 4320, false, 25.000},
    {204, 7680, 4320, false, 30.000},   {205, 7680, 4320, false, 48.000},
    {206, 7680, 4320, false, 50.000},   {207, 7680, 4320, false, 60.000},
    {208, 7680, 4320, false, 100.000},  {209, 7680, 4320, false, 120.000},
    {210, 10240, 4320, false, 24.000},  {211, 10240, 4320, false, 25.000},
    {212, 10240, 4320, false, 30.000},  {213, 10240, 4320, false, 48.000},
    {214, 10240, 4320, false, 50.000},  {215, 10240, 4320, false, 60.000},
    {216, 10240, 4320, false, 100.000}, {217, 10240, 4320, false, 120.000},
    {218, 4096, 2160, false, 100.000},  {219, 4096, 2160, false, 120.000},
};

// Established timings I and II, bit 7 of byte 35 first, as the timings they stand for.
constexpr std::array<EstablishedTiming, 17> kEstablished = {{
    {720, 400, false, 70.082},
    {720, 400, false, 87.850},
    {640, 480, false, 59.940},
    {640, 480, false, 66.667},
    {640, 480, false, 72.809},
    {640, 480, false, 75.000},
    {800, 600, false, 56.250},
    {800, 600, false, 60.317},
    {800, 600, false, 72.188},
    {800, 600, false, 75.000},
    {832, 624, false, 74.551},
    {1024, 768, true, 86.958},
    {1024, 768, false, 60.004},
    {1024, 768, false, 70.069},
    {1024, 768, false, 75.029},
    {1280, 1024, false, 75.025},
    {1152, 870, false, 75.062},
}};

// The monitor timing standard's timings by ID, with the rates their totals give.
constexpr VideoFormat kDmtTimings[] = {
    {0x01, 640, 350, false, 85.080},    {0x02, 640, 400, false, 85.080},
    {0x03, 720, 400, false, 85.039},    {0x04, 640, 480, false, 59.940},
    {0x05, 640, 480, false, 72.809},    {0x06, 640, 480, false, 75.000},
    {0x07, 640, 480, false, 85.008},    {0x08, 800, 600, false, 56.250},
    {0x09, 800, 600, false, 60.317},    {0x0A, 800, 600, false, 72.188},
    {0x0B, 800, 600, false, 75.000},    {0x0C, 800, 600, false, 85.061},
    {0x0D, 800, 600, false, 119.972},   {0x0E, 848, 480, false, 60.000},
    {0x0F, 1024, 768, true, 86.958},    {0x10, 1024, 768, false, 60.004},
    {0x11, 1024, 768, false, 70.069},   {0x12, 1024, 768, false, 75.029},
    {0x13, 1024, 768, false, 84.997},   {0x14, 1024, 768, false, 119.989},
    {0x15, 1152, 864, false, 75.000},   {0x16, 1280, 768, false, 59.995},
    {0x17, 1280, 768, false, 59.870},   {0x18, 1280, 768, false, 74.893},
    {0x19, 1280, 768, false, 84.837},   {0x1A, 1280, 768, false, 119.798},
    {0x1B, 1280, 800, false, 59.910},   {0x1C, 1280, 800, false, 59.810},
    {0x1D, 1280, 800, false, 74.934},   {0x1E, 1280, 800, false, 84.880},
    {0x1F, 1280, 800, false, 119.909},  {0x20, 1280, 960, false, 60.000},
    {0x21, 1280, 960, false, 85.002},   {0x22, 1280, 960, false, 119.838},
    {0x23, 1280, 1024, false, 60.020},  {0x24, 1280, 1024, false, 75.025},
    {0x25, 1280, 1024, false, 85.024},  {0x26, 1280, 1024, false, 119.958},
    {0x27, 1360, 768, false, 60.015},   {0x28, 1360, 768, false, 119.967},
    {0x29, 1400, 1050, false, 59.948},  {0x2A, 1400, 1050, false, 59.978},
    {0x2B, 1400, 1050, false, 74.867},  {0x2C, 1400, 1050, false, 84.960},
    {0x2D, 1400, 1050, false, 119.904}, {0x2E, 1440, 900, false, 59.901},
    {0x2F, 1440, 900, false, 59.887},   {0x30, 1440, 900, false, 74.984},
    {0x31, 1440, 900, false, 84.842},   {0x32, 1440, 900, false, 119.852},
    {0x33, 1600, 1200, false, 60.000},  {0x34, 1600, 1200, false, 65.000},
    {0x35, 1600, 1200, false, 70.000},  {0x36, 1600, 1200, false, 75.000},
    {0x37, 1600, 1200, false, 85.000},  {0x38, 1600, 1200, false, 119.917},
    {0x39, 1680, 1050, false, 59.883},  {0x3A, 1680, 1050, false, 59.954},
    {0x3B, 1680, 1050, false, 74.892},  {0x3C, 1680, 1050, false, 84.941},
    {0x3D, 1680, 1050, false, 119.986}, {0x3E, 1792, 1344, false, 60.000},
    {0x3F, 1792, 1344, false, 74.997},  {0x40, 1792, 1344, false, 119.974},
    {0x41, 1856, 1392, false, 59.995},  {0x42, 1856, 1392, false, 75.000},
    {0x43, 1856, 1392, false, 119.970}, {0x44, 1920, 1200, false, 59.950},
    {0x45, 1920, 1200, false, 59.885},  {0x46, 1920, 1200, false, 74.930},
    {0x47, 1920, 1200, false, 84.932},  {0x48, 1920, 1200, false, 119.909},
    {0x49, 1920, 1440, false, 60.000},  {0x4A, 1920, 1440, false, 75.000},
    {0x4B, 1920, 1440, false, 119.956}, {0x4C, 2560, 1600, false, 59.972},
    {0x4D, 2560, 1600, false, 59.987},  {0x4E, 2560, 1600, false, 74.972},
    {0x4F, 2560, 1600, false, 84.951},  {0x50, 2560, 1600, false, 119.963},
    {0x51, 1366, 768, false, 59.790},   {0x52, 1920, 1080, false, 60.000},
    {0x53, 1600, 900, false, 60.000},   {0x54, 2048, 1152, false, 60.000},
    {0x55, 1280, 720, false, 60.000},   {0x56, 1366, 768, false, 60.000},
    {0x57, 4096, 2160, false, 60.000},  {0x58, 4096, 2160, false, 59.940},
};

// Established timings III as standard timing IDs, in bit order.
constexpr uint8_t kEstablishedThree[] = {
    0x01, 0x02, 0x03, 0x07, 0x0E, 0x0C, 0x13, 0x15, 0x16, 0x17, 0x18, 0x19, 0x20, 0x21, 0x23,
    0x25, 0x27, 0x2E, 0x2F, 0x30, 0x31, 0x29, 0x2A, 0x2B, 0x2C, 0x39, 0x3A, 0x3B, 0x3C, 0x33,
    0x34, 0x35, 0x36, 0x37, 0x3E, 0x3F, 0x41, 0x42, 0x44, 0x45, 0x46, 0x47, 0x49, 0x4A,
};

// The position is the format number minus one, so the order matters, and each code must exist in
// kVideoFormats.
constexpr int kHdmiFormats[] = {95, 94, 93, 98};  // HDMI formats 1..4 as CTA-861 codes

// Compares codes instead of indexing, because the CTA-861 codes jump from 127 to 193. A code in
// the gap, such as 150, matches nothing and gives null.
const VideoFormat* FindIn(std::span<const VideoFormat> table, int code) {
  for (const VideoFormat& f : table) {
    if (f.code == code) return &f;
  }
  return nullptr;
}

// The vertical sync width the formula gives each aspect ratio; reduced blanking v2 always has 8.
int CvtVerticalSync(int width, int height) {
  struct Aspect {
    int w, h, sync;
  };
  constexpr Aspect kAspects[] = {{4, 3, 4}, {16, 9, 5}, {16, 10, 6}, {5, 4, 7}, {15, 9, 7}};
  for (const Aspect& a : kAspects) {
    // The product is cut to a whole number and must then equal the width exactly. 1080 * 16 / 9 is
    // 1920, so 1920x1080 gets 5 lines; 768 * 16 / 9 is 1365, so 1366x768 fits no ratio and falls
    // through to 10.
    if (height * a.w / a.h == width) return a.sync;
  }
  return 10;
}

// The formula's constants: the blanking it keeps at least, in microseconds, and its porches.
constexpr double kCvtMinVsyncAndBackPorchUs = 550;
// Used by the two reduced variants only; standard blanking works from the 550 above.
constexpr double kCvtMinVerticalBlankUs = 460;
// In lines; reduced blanking v2 takes 1 instead.
constexpr int kCvtMinVerticalFrontPorch = 3;
// In lines, and a lower bound: the back porch grows when the minimum blanking time needs more
// lines.
constexpr int kCvtMinVerticalBackPorch = 6;
// In pixels. The standard and first reduced variants cut the width down to whole cells, 1366 to
// 1360, while v2 keeps 1366.
constexpr int kCvtCellGranularity = 8;
// The duty cycle is the percentage of a line spent blanking. It starts at 30 and loses 0.3 for
// each microsecond of line time, so a 15 us line gives 25.5.
constexpr double kCvtDutyOffset = 30;  // C' and M' of the blanking duty cycle
constexpr double kCvtDutySlope = 300;

// Works from the requested rate to a line time, the line count, the horizontal blanking and a
// rounded pixel clock, then divides that clock by the pixels of a whole frame. 1920x1080 at 60 has
// 1120 lines of 2576 pixels and 173.10 MHz cut to 173.00, which gives 59.963 Hz.
double StandardCvtRefresh(int width, int height, int hz) {
  const double active = std::floor(width / double{kCvtCellGranularity}) * kCvtCellGranularity;
  // The frame period less the time for sync and back porch, spread over the picture and front
  // porch lines. At 60 Hz and 1080 lines that is 16117 us over 1083 lines, or 14.88 us.
  const double line_us =
      (1.0 / hz - kCvtMinVsyncAndBackPorchUs / 1e6) / (height + kCvtMinVerticalFrontPorch) * 1e6;
  // From 1819 Hz up, the frame period is shorter than 550 us and no time is left for the picture.
  // The divisions below need a positive line time.
  if (line_us <= 0) return 0;
  const int sync = CvtVerticalSync(width, height);
  // floor + 1 makes these lines last longer than 550 us: 550 / 14.88 is 36.96, so 37 lines. The
  // second bound leaves room for the sync and the smallest back porch, here 5 + 6 = 11.
  const double sync_and_back = std::max(std::floor(kCvtMinVsyncAndBackPorchUs / line_us) + 1,
                                        static_cast<double>(sync + kCvtMinVerticalBackPorch));
  const double lines = height + sync_and_back + kCvtMinVerticalFrontPorch;
  // Long lines would push the share too low, so it stops at 20 percent. 640x480 at 60 has a line
  // of 33.37 us, which would give 19.99.
  const double duty = std::max(kCvtDutyOffset - kCvtDutySlope * line_us / 1000, 20.0);
  const double cell_pair = 2.0 * kCvtCellGranularity;
  // The duty is a share of the whole line, so dividing by 100 - duty turns it into pixels relative
  // to the picture. 1920 * 25.54 / 74.46 is about 658, cut to 41 pairs of cells, or 656; whole
  // pairs let the blanking split into two equal halves on cell borders.
  const double blank = std::floor(active * duty / (100 - duty) / cell_pair) * cell_pair;
  const double pixels = active + blank;
  // Pixels per microsecond are megahertz. Rounding down to a step of 0.25 MHz keeps the clock from
  // exceeding what the line time asks for.
  const double clock_mhz = std::floor(pixels / line_us / 0.25) * 0.25;
  return clock_mhz * 1e6 / (pixels * lines);
}

// The blanking of a line is fixed here, so no duty cycle is needed, and the clock comes from the
// requested rate times the frame size, not from the line time. 1920x1080 at 60 without v2 has 1111
// lines of 2080 pixels and 138.65 MHz cut to 138.50, which gives 59.934 Hz.
double ReducedCvtRefresh(int width, int height, int hz, bool v2) {
  const double granularity = v2 ? 1 : kCvtCellGranularity;
  const double active = std::floor(width / granularity) * granularity;
  // Unlike the standard variant, this spreads the time over the picture lines alone: 16207 us /
  // 1080 is 15.01 us. The result only serves to size the vertical blanking.
  const double line_us = (1e6 / hz - kCvtMinVerticalBlankUs) / height;
  // Reached from 2174 Hz up, where the frame period is shorter than the 460 us of blanking.
  if (line_us <= 0) return 0;
  const int sync = v2 ? 8 : CvtVerticalSync(width, height);
  const int front = v2 ? 1 : kCvtMinVerticalFrontPorch;
  // Lines enough to last longer than 460 us, but no fewer than the porches and sync take.
  // 1920x1080 at 60 needs 31 against a minimum of 14; 640x350 at 60 needs only 10, so its minimum
  // of 3 + 10 + 6 = 19 wins.
  const double blank_lines = std::max(std::floor(kCvtMinVerticalBlankUs / line_us) + 1,
                                      static_cast<double>(front + sync + kCvtMinVerticalBackPorch));
  const double lines = height + blank_lines;
  const double pixels = active + (v2 ? 80 : 160);
  // The v2 step is 250 times finer, so rounding moves the rate far less.
  const double step = v2 ? 0.001 : 0.25;
  const double clock_mhz = std::floor(hz * lines * pixels / 1e6 / step) * step;
  return clock_mhz * 1e6 / (pixels * lines);
}

}  // namespace

const VideoFormat* FindVideoFormat(int code) { return FindIn(kVideoFormats, code); }
const VideoFormat* FindDmtTiming(int id) { return FindIn(kDmtTimings, id); }
double DmtRefresh(int width, int height, int hz) {
  // The reduced-blanking twin of a size comes first in ID order.
  double refresh = hz;
  // The loop must run to the end, since a later match replaces an earlier one. 1920x1200 at 60
  // meets 59.950 (0x44) first and returns 59.885 (0x45).
  for (const VideoFormat& f : kDmtTimings) {
    // Rates are compared after rounding, so 84.997 answers to 85. Interlaced entries are passed
    // over: 1024x768 at 87 has only the interlaced 86.958 and returns 87 unchanged.
    if (f.width == width && f.height == height && !f.interlaced &&
        std::lround(f.refresh_hz) == hz) {
      refresh = f.refresh_hz;
    }
  }
  return refresh;
}

const VideoFormat* FindHdmiFormat(int code) {
  // Checked before the subtraction below is used as an index. Format 1 leads to code 95, 3840x2160
  // at 30 Hz, and format 4 to code 98; 0 and 5 give null.
  if (code < 1 || code > static_cast<int>(std::size(kHdmiFormats))) return nullptr;
  return FindVideoFormat(kHdmiFormats[code - 1]);
}

// Entry i stands for byte 35 + i / 8, bit 7 - i % 8, so the table must keep its order. Entry 12,
// 1024x768 at 60.004 Hz, is byte 36 bit 3.
std::span<const EstablishedTiming> EstablishedTimings() { return kEstablished; }
// Each value is an ID for FindDmtTiming. Entry i stands for byte 6 + i / 8, bit 7 - i % 8; the 44
// entries end at byte 11 bit 4, and the bits after that have no entry.
std::span<const uint8_t> EstablishedTimingsThree() { return kEstablishedThree; }

double CvtRefresh(int width, int height, int hz, CvtBlanking blanking) {
  // Both formulas divide by hz, so zero has to stop here.
  if (width <= 0 || height <= 0 || hz <= 0) return 0;
  if (blanking == CvtBlanking::kStandard) return StandardCvtRefresh(width, height, hz);
  return ReducedCvtRefresh(width, height, hz, blanking == CvtBlanking::kReducedV2);
}

}  // namespace rastex::edid
