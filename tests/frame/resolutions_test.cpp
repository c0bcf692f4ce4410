#include "frame/resolutions.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/layout.h"
#include "platform/pc/video_bios.h"
#include "support/program_rig.h"

namespace rastex {
namespace {

uint16_t WordAt(const std::vector<uint8_t>& block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

// Each size row names a driver mode and a VESA mode of that very size, so a switch opens what
// the button says and the VESA check asks about the same size.
TEST(ResolutionsTest, DriverModeAndVesaModeOfEachRowHaveItsSize) {
  for (const Resolution& r : kResolutions) {
    if (IsNative(r)) continue;
    SCOPED_TRACE(r.label);
    testing::ProgramRig rig;
    rig.Open(r.mode);
    EXPECT_EQ(rig.p.layout.screen_max_x + 1, r.width);
    EXPECT_EQ(rig.p.layout.screen_max_y + 1, r.height);
    EXPECT_EQ(rig.p.layout.classic, r.classic);

    std::vector<uint8_t> memory(0x200);
    ASSERT_TRUE(pc::WriteModeInfo(memory, 0x100, r.vesa_mode, {r.vesa_mode}));
    const std::vector<uint8_t> block(memory.begin() + 0x100, memory.end());
    EXPECT_EQ(WordAt(block, 0x12), r.width);
    EXPECT_EQ(WordAt(block, 0x14), r.height);
    EXPECT_EQ(block[0x19], 8);
  }
}

struct SwitchCase {
  const char* value;
  std::optional<ResolutionId> id;
};

TEST(ResolutionsTest, StartSwitchValuesInAnyCase) {
  const SwitchCase kCases[] = {
      {"800", ResolutionId::k800x600},
      {"1024", ResolutionId::k1024x768},
      {"nativ", ResolutionId::kNative},
      {"NATIV", ResolutionId::kNative},
      {"Nativ", ResolutionId::kNative},
      {"640", std::nullopt},  // the start resolution needs no switch
      {"1280", std::nullopt},
      {"", std::nullopt},
      {"80", std::nullopt},
      {"8000", std::nullopt},
      {"native", std::nullopt},
  };
  for (const SwitchCase& c : kCases) {
    EXPECT_EQ(ResolutionOfStartSwitch(c.value), c.id) << '"' << c.value << '"';
  }
}

}  // namespace
}  // namespace rastex
