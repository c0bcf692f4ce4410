// The texts of the program in the user's language.
//
// Every text a person reads (screens, console, help, errors) is written in the code in German,
// the program's own language, marked for the catalogue, and looked up here:
//
//   Tr(lang, "Bildschirm gespeichert")          a text
//   Tr(lang, "Ende", "menu")                   the same German words in a context of their own
//   FillIn(Tr(lang, "Datei {} fehlt"), path)   a text with parts filled in, in order
//   N_("Testbild")                             marks a text in a table; Tr() it where it is used
//
// German comes back as written, byte for byte. English comes from po/en.po (a gettext
// catalogue, linked into the program at build time by tools/pogen); where it has no entry the
// German text is shown, and the catalogue test fails, so no such text ships.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/language.h"

namespace rastex {

// Marks a literal for the catalogue without looking it up (table data). xgettext knows it.
constexpr const char* N_(const char* german) { return german; }

// The text in `lang` (UTF-8, as `german` is).
std::string_view Tr(Language lang, std::string_view german, std::string_view context = {});

// The English entry of a German text, when the catalogue has one.
std::optional<std::string_view> EnglishEntry(std::string_view german,
                                             std::string_view context = {});

// `pattern` with each "{}" replaced by the next of `parts`; "{}" beyond the parts stay.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace rastex
