/*
 * Picks German or English from the locale variables or from an explicit code.
 * LocaleVariablesOfProcess reads the environment and LanguageOfLocale decides from the struct
 * alone, so the choice can be made for any set of values.
 */
#include "platform/text/language.h"

#include <cstdlib>

namespace rastex {
namespace {

// An empty variable counts as unset, so the next one in order is tried.
bool Set(const char* v) { return v != nullptr && *v != '\0'; }

bool IsPlainLocale(std::string_view locale) {
  // "C.UTF-8" is the plain locale with a character set, and so are its variants.
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  return base == "C" || base == "POSIX";
}

Language LanguageOfName(std::string_view name) {
  return name.substr(0, 2) == "de" ? Language::kGerman : Language::kEnglish;
}

}  // namespace

LocaleVariables LocaleVariablesOfProcess() {
  // The pointers refer to the environment's own strings and are not copies.
  return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
          std::getenv("LANG")};
}

Language LanguageOfLocale(const LocaleVariables& vars) {
  const char* locale = Set(vars.lc_all)        ? vars.lc_all
                       : Set(vars.lc_messages) ? vars.lc_messages
                                               : vars.lang;
  if (!Set(locale) || IsPlainLocale(locale)) return Language::kGerman;
  if (Set(vars.language)) {
    std::string_view list = vars.language;
    // "de:en" gives "de"; ":en" gives an empty first entry, and the locale decides instead.
    std::string_view first = list.substr(0, list.find(':'));
    if (!first.empty()) return LanguageOfName(first);
  }
  return LanguageOfName(locale);
}

std::optional<Language> LanguageNamed(std::string_view code) {
  if (code == "de") return Language::kGerman;
  if (code == "en") return Language::kEnglish;
  return std::nullopt;
}

}  // namespace rastex
