// Viewing angle: the whole screen tiled in pairs of mid tones, skin tones and colours. Seen
// square on, every tile of a kind looks alike; from the side or from above, a panel whose
// colours shift with the angle shows the tiles of one row change toward the edges or trade
// places in brightness.
#include "patterns/panel_checks.h"

namespace rastex {

int AngleTileColumns(int width, int height) {
  return std::max(1, (width * kAngleTileRows + height / 2) / height);
}

int AngleTileColour(int i, int j) {
  const int kind = j % static_cast<int>(kAngleRows.size());
  return 1 + 2 * kind + (i + j) % 2;
}

Box AngleTile(int width, int height, int i, int j) {
  const int n = AngleTileColumns(width, height);
  return {i * width / n, j * height / kAngleTileRows, (i + 1) * width / n - 1,
          (j + 1) * height / kAngleTileRows - 1};
}

Levels ViewingAngleLevels() {
  Levels levels{};
  for (size_t k = 0; k < kAngleRows.size(); ++k) {
    levels[1 + 2 * k] = kAngleRows[k].a;
    levels[2 + 2 * k] = kAngleRows[k].b;
  }
  return levels;
}

void DrawViewingAngle(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int n = AngleTileColumns(w, h);
  for (int j = 0; j < kAngleTileRows; ++j) {
    for (int i = 0; i < n; ++i) {
      const Box b = AngleTile(w, h, i, j);
      FillBox(p, b.x1, b.y1, b.x2, b.y2, AngleTileColour(i, j));
    }
  }
}

void ShowViewingAngle(Program& p) { ShowStill(p, ViewingAngleLevels(), DrawViewingAngle); }

}  // namespace rastex
