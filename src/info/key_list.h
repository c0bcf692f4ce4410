// The key list: every key of the menu, the patterns and the pages on one text page.
#pragma once

#include <span>

#include "frame/program.h"

namespace rastex {

struct KeyLine {
  const char* keys;  // UTF-8, blank-separated where several keys share a line; nullptr: `what`
                     // heads a group
  const char* what;  // UTF-8
};

std::span<const KeyLine> KeyLines();
void DrawKeyList(Program& p);

}  // namespace rastex
