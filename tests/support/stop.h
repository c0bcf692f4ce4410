// How a call ended: by returning, or by the ProgramStop it threw (a halt or a script used up).
#pragma once

#include <optional>

#include "platform/host.h"

namespace rastex::testing {

template <typename F>
std::optional<ProgramStop::Why> StopOf(F&& f) {
  try {
    f();
  } catch (const ProgramStop& stop) {
    return stop.why;
  }
  return std::nullopt;
}

}  // namespace rastex::testing
