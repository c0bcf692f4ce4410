#pragma once

#include "frame/program.h"

namespace rastex {

void ShowMoireImage(Program& p);

}  // namespace rastex
