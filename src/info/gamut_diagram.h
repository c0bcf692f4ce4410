// The CIE 1931 xy diagram of the monitor page: the monitor's primaries over sRGB and DCI-P3,
// beside the page's text where the window is wide enough, else below it.
#pragma once

#include <optional>

#include "info/text_window.h"
#include "platform/edid/edid.h"

namespace rastex {

// The page's first text row and the column its values start in.
inline constexpr int kDiagramFirstRow = 3;
inline constexpr int kDiagramValueColumn = 16;

inline constexpr double kDiagramMaxX = 0.8;  // the plotted part of the diagram, in x and y
inline constexpr double kDiagramMaxY = 0.9;

// Where the diagram goes, in the text window's pixels; `columns` it takes from the text.
struct DiagramBox {
  int left, top, width;
  int columns = 0;
  int Height() const { return static_cast<int>(width * kDiagramMaxY / kDiagramMaxX); }
};

// A place beside `columns` of text, or below row `row`; none where the window has no room.
std::optional<DiagramBox> DiagramBeside(const TextWindow& w, int columns);
std::optional<DiagramBox> DiagramBelow(const TextWindow& w, int row);
// The diagram with the monitor's triangle and white point, and its legend under it.
void DrawGamutDiagram(TextWindow& w, const DiagramBox& box, const edid::Edid& e);

}  // namespace rastex
