#pragma once

#include <array>
#include <cstdint>

#include "frame/program.h"

namespace rastex {

inline constexpr int kStarRings = 20;
inline constexpr int kDotsPerRing = 5;
inline constexpr int kStarFrames = 50;
inline constexpr int16_t kStarResetRadius = 600;

// The flight's centre and its dots: a radius per ring and an angle per dot, numbered from 1.
struct StarFieldState {
  int16_t cx = 0, cy = 0;
  std::array<int16_t, kStarRings + 1> radius{};
  std::array<std::array<int16_t, kDotsPerRing + 1>, kStarRings + 1> angle{};
};

uint16_t MeasureTickLoops(Program& p);
// Flies through the star field; answers where the flight ended.
StarFieldState RunStarField(Program& p);

// The star field's pieces, open for tests.

// Folds a count of loop passes over one timer tick to 0..252 in steps of 4.
uint16_t FoldTickLoops(uint64_t passes);
// The radius of ring `ring` (1..20) one frame later: outer rings fly faster; past 600 the ring
// starts again at its start radius.
int16_t NextRingRadius(int ring, int16_t radius);
// One frame: erase every dot, move every ring outwards, draw every dot.
void StepStarField(Program& p, StarFieldState& stars);

}  // namespace rastex
