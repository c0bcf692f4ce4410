/*
 * Pins down how a monitor is written as one line of text in German and in English, and which
 * strings count as a monitor number. Both tests walk a table of literal inputs and expected
 * results. SCOPED_TRACE puts the row's text into a failure message, since the assertion line is
 * the same for each row.
 */
#include "frame/monitors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rastex {
namespace {

MonitorInfo Monitor(const char* connector, const char* maker, const char* model, int x, int y,
                    int width, int height, double scale, int refresh_mhz) {
  MonitorInfo m;
  m.connector = connector;
  m.maker = maker;
  m.model = model;
  // An empty model falls back to the connector, so the "eDP-1" row gets that as its name. The
  // model is dereferenced here and must not be null.
  m.name = *model ? model : connector;
  m.x = x;
  m.y = y;
  m.width = width;
  m.height = height;
  m.scale = scale;
  // In thousandths of a hertz: 59940 is expected as "59.94 Hz".
  m.refresh_mhz = refresh_mhz;
  return m;
}

struct LineCase {
  MonitorInfo monitor;
  int number;
  Language lang;
  const char* line;
};

TEST(MonitorsTest, LineNamesConnectorMonitorGeometryScaleAndRefresh) {
  const LineCase kCases[] = {
      {Monitor("HDMI-A-1", "DEL", "U2720Q", 0, 0, 3840, 2160, 2, 60000), 1, Language::kGerman,
       "1: HDMI-A-1 DEL U2720Q, 3840x2160+0+0, Skalierung 2, 60,00 Hz"},
      {Monitor("HDMI-A-1", "DEL", "U2720Q", 0, 0, 3840, 2160, 2, 60000), 1, Language::kEnglish,
       "1: HDMI-A-1 DEL U2720Q, 3840x2160+0+0, scale 2, 60.00 Hz"},
      // Without an EDID the connector alone names it; an unknown refresh is left out.
      {Monitor("eDP-1", "", "", 3840, 0, 2560, 1600, 1.5, 0), 2, Language::kGerman,
       "2: eDP-1, 2560x1600+3840+0, Skalierung 1,5"},
      {Monitor("DP-2", "AUS", "", 0, 1080, 1920, 1080, 1.25, 59940), 12, Language::kEnglish,
       "12: DP-2 AUS, 1920x1080+0+1080, scale 1.25, 59.94 Hz"},
  };
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MonitorLine(c.lang, c.number, c.monitor), c.line);
  }
}

TEST(MonitorsTest, NumberIsOneToNinetyNineInDigits) {
  // The whole text has to match: "2x" is refused, not read as 2.
  const std::pair<const char*, std::optional<int>> kCases[] = {
      {"1", 1},
      {"2", 2},
      {"99", 99},
      {"0", std::nullopt},
      {"01", std::nullopt},
      {"", std::nullopt},
      {"100", std::nullopt},
      {"x", std::nullopt},
      {"2x", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& [text, number] : kCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MonitorNumber(text), number);
  }
}

}  // namespace
}  // namespace rastex
