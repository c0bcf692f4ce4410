// Which host shows the program, by $RASTEX_HOST and $WAYLAND_DISPLAY.
#include "platform/desktop/host_choice.h"

#include <gtest/gtest.h>

namespace rastex {
namespace {

// A non-empty $RASTEX_HOST decides alone, so "x11" wins over a named compositor. It is matched by
// exact case, which makes "Wayland" unknown. An empty variable counts as unset for both.
TEST(HostChoiceTest, ACompositorNamedIsTriedFirstUnlessAHostIsAskedFor) {
  struct Case {
    const char* rastex_host;
    const char* wayland_display;
    HostChoice want;
  };
  const Case cases[] = {
      {nullptr, nullptr, HostChoice::kX11},
      {nullptr, "", HostChoice::kX11},
      {"", "wayland-0", HostChoice::kWaylandElseX11},
      {nullptr, "wayland-1", HostChoice::kWaylandElseX11},
      {"x11", "wayland-0", HostChoice::kX11},
      {"wayland", nullptr, HostChoice::kWayland},
      {"Wayland", nullptr, HostChoice::kUnknown},
      {"sdl", "wayland-0", HostChoice::kUnknown},
  };
  for (const Case& c : cases) {
    // A null char pointer must not be streamed, hence the "(unset)" text.
    EXPECT_EQ(ChooseHost(c.rastex_host, c.wayland_display), c.want)
        << (c.rastex_host ? c.rastex_host : "(unset)") << " / "
        << (c.wayland_display ? c.wayland_display : "(unset)");
  }
  // The escape byte must come out as the four characters \x1b, not raw.
  EXPECT_EQ(UnknownHostMessage("w\x1b"),
            "rastex: RASTEX_HOST=\"w\\x1b\" nennt keine Bildschirmausgabe (wayland oder x11)\n");
}

}  // namespace
}  // namespace rastex
