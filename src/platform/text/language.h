// The language the program speaks: German (its own, byte for byte as it always reads) or
// English. Chosen from the environment as gettext chooses a catalogue, or by a switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rastex {

enum class Language : uint8_t { kGerman, kEnglish };

// The locale variables as the process has them (nullptr for unset).
struct LocaleVariables {
  const char* language = nullptr;     // LANGUAGE: a colon-separated priority list
  const char* lc_all = nullptr;       // LC_ALL
  const char* lc_messages = nullptr;  // LC_MESSAGES
  const char* lang = nullptr;         // LANG
};

// The variables of this process.
LocaleVariables LocaleVariablesOfProcess();

// As gettext picks: the messages locale is the first set of LC_ALL, LC_MESSAGES, LANG; when it
// is unset, C or POSIX, the program's own language (German) is spoken and LANGUAGE is not read
// (gettext ignores it there too). Otherwise the first entry of LANGUAGE, else that locale,
// names the language: German for "de…", English for every other.
Language LanguageOfLocale(const LocaleVariables& vars);

// "de" or "en" (the value of the start switch and of rastex-shot --lang); nullopt otherwise.
std::optional<Language> LanguageNamed(std::string_view code);

}  // namespace rastex
