#include "platform/text/language.h"

#include <gtest/gtest.h>

#include "platform/text/catalogue.h"

namespace rastex {
namespace {

struct LocaleCase {
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  Language expected;
};

TEST(LanguageOfLocale, FollowsTheVariablesAsGettextDoes) {
  constexpr Language de = Language::kGerman, en = Language::kEnglish;
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, de},  // nothing set
      {nullptr, nullptr, nullptr, "", de},       // set but empty
      {nullptr, nullptr, nullptr, "C", de},      // the plain locale
      {nullptr, nullptr, nullptr, "C.UTF-8", de},
      {nullptr, nullptr, nullptr, "POSIX", de},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", de},
      {nullptr, nullptr, nullptr, "de_AT@euro", de},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", en},              // no French: English
      {nullptr, nullptr, "de_CH.UTF-8", "en_GB.UTF-8", de},        // LC_MESSAGES before LANG
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", en},  // LC_ALL before both
      {nullptr, "", "de_DE.UTF-8", "en_US.UTF-8", de},             // an empty LC_ALL is unset
      {"en:de", nullptr, nullptr, "de_DE.UTF-8", en},              // LANGUAGE's first entry
      {"de_AT:en", "en_US.UTF-8", nullptr, nullptr, de},
      {"en", nullptr, nullptr, "C", de},  // LANGUAGE is not read in the plain locale
      {"en", nullptr, nullptr, nullptr, de},
      {":en", nullptr, nullptr, "de_DE.UTF-8", de},  // an empty first entry: the locale's
  };
  for (const LocaleCase& c : cases) {
    LocaleVariables vars{c.language, c.lc_all, c.lc_messages, c.lang};
    EXPECT_EQ(LanguageOfLocale(vars), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)")
        << " LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
        << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

TEST(LanguageNamed, KnowsTheTwoCodesOnly) {
  EXPECT_EQ(LanguageNamed("de"), Language::kGerman);
  EXPECT_EQ(LanguageNamed("en"), Language::kEnglish);
  for (const char* bad : {"", "EN", "english", "fr", "de_DE"}) {
    EXPECT_EQ(LanguageNamed(bad), std::nullopt) << bad;
  }
}

TEST(Catalogue, GermanIsTheTextAsWrittenEnglishTheEntry) {
  EXPECT_EQ(Tr(Language::kGerman, "Tasten"), "Tasten");
  EXPECT_EQ(Tr(Language::kEnglish, "Tasten"), "Keys");
  // The context tells the answer key from the same letter anywhere else.
  EXPECT_EQ(Tr(Language::kEnglish, "j", "Antworttaste für ja"), "y");
  EXPECT_EQ(Tr(Language::kGerman, "j", "Antworttaste für ja"), "j");
  EXPECT_EQ(Tr(Language::kEnglish, "j"), "j");
  // A text without an entry stays readable rather than empty.
  EXPECT_EQ(Tr(Language::kEnglish, "kein Eintrag \xc3\xa4"), "kein Eintrag \xc3\xa4");
  EXPECT_EQ(EnglishEntry("kein Eintrag"), std::nullopt);
  // The header entry (empty message) is not a text.
  EXPECT_EQ(EnglishEntry(""), std::nullopt);
}

TEST(FillIn, ReplacesThePlaceholdersInOrder) {
  EXPECT_EQ(FillIn("a {} b {} c", {"1", "2"}), "a 1 b 2 c");
  EXPECT_EQ(FillIn("{}{}", {"x", "y"}), "xy");
  EXPECT_EQ(FillIn("no parts {}", {}), "no parts {}");
  EXPECT_EQ(FillIn("one {} two {}", {"1"}), "one 1 two {}");
  EXPECT_EQ(FillIn("none", {"1"}), "none");
  EXPECT_EQ(FillIn("{}", {"{}"}), "{}");  // a part is not searched again
}

}  // namespace
}  // namespace rastex
