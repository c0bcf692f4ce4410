#include "frame/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rastex {
namespace {

struct SwitchCase {
  std::vector<std::string> args;
  const char* name;
  int found;          // FindSwitch
  const char* value;  // SwitchValue
};

// Each row is a command line a user might type and what the program makes of one letter.
const SwitchCase kSwitchCases[] = {
    {{"/V256"}, "V", 1, "256"},
    {{"-v256"}, "V", 1, "256"},
    {{"/v256"}, "v", 1, "256"},
    {{"/NOLOGO"}, "N", 1, "OLOGO"},  // the value keeps its case
    {{"/Nologo"}, "N", 1, "ologo"},
    {{"-nologo"}, "N", 1, "ologo"},
    {{"/help"}, "h", 1, "elp"},
    {{"/hallo"}, "h", 1, "allo"},
    {{"-H"}, "h", 1, ""},
    {{"/?"}, "?", 1, ""},
    {{"/v16", "/v256"}, "V", 2, "256"},  // the last one wins
    {{"/v256", "/v16"}, "V", 2, "16"},
    {{"/nologo", "/n"}, "N", 2, ""},
    {{"/r", "800"}, "R", 1, ""},  // "800" has no prefix
    {{"/r800x600"}, "R", 1, "800x600"},
    {{"nologo"}, "N", 0, ""},
    {{"--nologo"}, "N", 0, ""},  // the second character is "-", not a letter
    {{"/"}, "N", 0, ""},
    {{"-"}, "N", 0, ""},
    {{}, "V", 0, ""},
    {{"/sol7", "/x", "/r1024"}, "S", 1, "ol7"},
    {{"/Sol7"}, "s", 1, "ol7"},
    {{"/SOL7"}, "S", 1, "OL7"},
    {{"/r800", "/v256"}, "vabc", 2, "256"},  // only the first character of the name counts
    {{"/\x84x"}, "\x8E", 0, ""},             // CP437 umlauts are not letters for upper-casing
    {{"/\x84x"}, "\x84", 1, "x"},
    {{"/v256"}, "", 0, ""},
};

TEST(SwitchesTest, FindsTheLastMatchingParameterAndItsValue) {
  for (const SwitchCase& c : kSwitchCases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE("args: " + line + "name: " + c.name);
    EXPECT_EQ(FindSwitch(c.args, c.name), c.found);
    EXPECT_EQ(HasSwitch(c.args, c.name), c.found != 0);
    EXPECT_EQ(SwitchValue(c.args, c.name), c.value);
  }
}

struct ReviewCase {
  std::vector<std::string> args;
  std::vector<std::string> ignored;
  const char* unknown_option;
};

// What changes nothing is pointed out; what is taken, in any of its spellings, is not.
const ReviewCase kReviewCases[] = {
    {{"/v256", "-V16", "/r800", "/R1024", "/rNATIV", "/nologo", "-sol7", "/swi2"}, {}, ""},
    {{"/z", "/zoom", "/h", "/hallo", "/?x", "/len", "-Lde"}, {}, ""},
    {{"/lfr", "/l"}, {"/lfr", "/l"}, ""},
    {{"/x", "/r1600", "/r640", "/v", "/NOLOGO", "/SOL7", "/", "-", "nologo"},
     {"/x", "/r1600", "/r640", "/v", "/NOLOGO", "/SOL7", "/", "-", "nologo"},
     ""},
    {{"/v256", "--verison", "--help", "--nologo"}, {}, "--verison"},
    {{"--help", "--version", "--monitors"}, {}, ""},
    {{"/m1", "-M2", "/m99"}, {}, ""},
    {{"/m", "/m0", "/m01", "/m100", "/mx"}, {"/m", "/m0", "/m01", "/m100", "/mx"}, ""},
    {{"--", "/\x84"}, {"--", "/\x84"}, ""},  // a lone "--" is no option: its letter is "-"
};

TEST(SwitchesTest, ReviewNamesWhatChangesNothingAndTheFirstUnknownOption) {
  for (const ReviewCase& c : kReviewCases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
    const CommandLineReview review = ReviewCommandLine(c.args);
    EXPECT_EQ(review.ignored, c.ignored);
    EXPECT_EQ(review.unknown_option, c.unknown_option);
  }
}

}  // namespace
}  // namespace rastex
