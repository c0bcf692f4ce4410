// Small pieces of the host's German messages.
#pragma once

#include <string>

namespace rastex::sdl {

inline std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The windowing system's own reason, in its own words and marked as such.
inline std::string Quoted(const std::string& reason) { return "\"" + reason + "\""; }

}  // namespace rastex::sdl
