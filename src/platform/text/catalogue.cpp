/*
 * Finds a German text's English entry by binary search in the linked table and puts values into
 * patterns. Tr hands back the German text it was given when the lookup finds nothing.
 */
#include "platform/text/catalogue.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "platform/text/catalogue_table.h"

namespace rastex {

extern const CatalogueEntry kEnglishCatalogue[];
extern const size_t kEnglishCatalogueSize;

std::optional<std::string_view> EnglishEntry(std::string_view german, std::string_view context) {
  std::span<const CatalogueEntry> table(kEnglishCatalogue, kEnglishCatalogueSize);
  // Context comes first, as in the table's sort order; a different order here would make the
  // binary search miss entries.
  auto key = std::tie(context, german);
  auto it = std::lower_bound(
      table.begin(), table.end(), key,
      [](const CatalogueEntry& e, const auto& k) { return std::tie(e.context, e.german) < k; });
  if (it == table.end() || it->context != context || it->german != german) return std::nullopt;
  return it->translation;
}

std::string_view Tr(Language lang, std::string_view german, std::string_view context) {
  if (lang == Language::kGerman) return german;
  return EnglishEntry(german, context).value_or(german);
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string out;
  auto part = parts.begin();
  size_t from = 0;
  for (size_t at; part != parts.end() && (at = pattern.find("{}", from)) != std::string::npos;
       ++part) {
    out.append(pattern.substr(from, at - from)).append(*part);
    // The search goes on in the pattern, not in the output, so a part that itself contains "{}" is
    // left as it is.
    from = at + 2;
  }
  out.append(pattern.substr(from));
  return out;
}

}  // namespace rastex
