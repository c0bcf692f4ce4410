// The mouse buttons as the emulated driver reports them: every press is seen, however short.
#include "platform/desktop/mouse_buttons.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace rastex {
namespace {

// The minimum is 50 ms: pressed at 1000 and released at 1010, the button stays down until 1050,
// and asking at 1049 changes nothing.
TEST(MouseButtonsTest, AShortPressStaysDownUntilItCanBeSeen) {
  MouseButtons b;
  b.Press(kMouseLeft, 1000);
  b.Release(kMouseLeft, 1010);
  EXPECT_EQ(b.down(), kMouseLeft);
  EXPECT_EQ(b.NextReleaseMs(), 1000 + MouseButtons::kMinPressMs);
  EXPECT_FALSE(b.ReleaseDue(1049));
  EXPECT_EQ(b.down(), kMouseLeft);
  EXPECT_TRUE(b.ReleaseDue(1050));
  EXPECT_EQ(b.down(), 0);
  EXPECT_EQ(b.NextReleaseMs(), std::nullopt);
}

// Right was down for 100 ms, past the minimum, so it goes up at once. Left was down for 10 ms and
// waits until 90 + 50 = 140.
TEST(MouseButtonsTest, ALongPressGoesUpAtOnceAndButtonsAreApart) {
  MouseButtons b;
  b.Press(kMouseRight, 0);
  b.Press(kMouseLeft, 90);
  b.Release(kMouseRight, 100);
  EXPECT_EQ(b.down(), kMouseLeft);
  b.Release(kMouseLeft, 100);
  EXPECT_EQ(b.down(), kMouseLeft);
  EXPECT_EQ(b.NextReleaseMs(), 140);
}

// The first release was due at 50; the press at 20 drops it, so the button stays down.
TEST(MouseButtonsTest, APressAgainCancelsAHeldBackRelease) {
  MouseButtons b;
  b.Press(kMouseMiddle, 0);
  b.Release(kMouseMiddle, 10);
  b.Press(kMouseMiddle, 20);
  EXPECT_EQ(b.NextReleaseMs(), std::nullopt);
  EXPECT_FALSE(b.ReleaseDue(1000));
  EXPECT_EQ(b.down(), kMouseMiddle);
}

TEST(MouseButtonsTest, ResetTakesTheDevicesStateAndForgetsHeldBackReleases) {
  MouseButtons b;
  b.Press(kMouseLeft, 0);
  b.Release(kMouseLeft, 1);
  b.Reset(kMouseRight);
  EXPECT_EQ(b.down(), kMouseRight);
  EXPECT_EQ(b.NextReleaseMs(), std::nullopt);
}

}  // namespace
}  // namespace rastex
