// One entry of a linked catalogue (made from po/*.po by tools/pogen): the German message, the
// context that tells two uses of the same German words apart (usually empty), the translation.
// Tables are sorted by (context, german) as bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace rastex {

struct CatalogueEntry {
  std::string_view context;
  std::string_view german;
  std::string_view translation;
};

}  // namespace rastex
