#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

uint16_t MeasureTickLoops(Program& p);
void RunStarField(Program& p);

}  // namespace rastex
