// The program's texts in the run's language (the catalogue and its marks: see
// platform/text/catalogue.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/text/catalogue.h"

namespace rastex {

inline std::string_view Tr(const Program& p, std::string_view german,
                           std::string_view context = {}) {
  return Tr(p.pc.language(), german, context);
}

// The language of a run with parameters `args`: /len or /lde, else `user`'s (the environment's).
Language LanguageOfRun(const std::vector<std::string>& args, Language user);

// The lines of a text of several lines (split at '\n'; a last '\n' ends the last line).
std::vector<std::string_view> LinesOf(std::string_view text);

}  // namespace rastex
