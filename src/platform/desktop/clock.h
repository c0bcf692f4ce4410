// The time as the hosts of a real desktop tell it.
#pragma once

#include "platform/host.h"

namespace rastex {

// The local date and time now, to the hundredth of a second.
CivilTime LocalWallClock();

}  // namespace rastex
