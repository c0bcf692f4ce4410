/*
 * Looks up a start switch value in the resolution table, ignoring the value's case.
 */
#include "frame/resolutions.h"

#include <cctype>

namespace rastex {

std::optional<ResolutionId> ResolutionOfStartSwitch(std::string_view value) {
  for (const Resolution& r : kResolutions) {
    const std::string_view want = r.start_switch;
    if (want.empty() || value.size() != want.size()) continue;
    bool same = true;
    for (size_t i = 0; i < want.size(); ++i) {
      // Only the value is lowered, so table entries must be lower case.
      same &= std::tolower(static_cast<unsigned char>(value[i])) == want[i];
    }
    if (same) return r.id;
  }
  return std::nullopt;
}

}  // namespace rastex
