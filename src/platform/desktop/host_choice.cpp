/*
 * Maps the two environment strings to a host choice, and words the complaint for the case where
 * that choice is kUnknown.
 */
#include "platform/desktop/host_choice.h"

#include <array>

#include "platform/text/catalogue.h"
#include "platform/text/printable.h"

namespace rastex {
namespace {

struct NamedHost {
  std::string_view name;
  HostChoice choice;
};
constexpr std::array<NamedHost, 2> kNamedHosts = {{
    {"wayland", HostChoice::kWayland},
    {"x11", HostChoice::kX11},
}};

bool Empty(const char* value) { return value == nullptr || *value == 0; }

}  // namespace

HostChoice ChooseHost(const char* rastex_host, const char* wayland_display) {
  if (Empty(rastex_host)) {
    // An unset and an empty variable count alike, so RASTEX_HOST="" still lets the display name
    // decide.
    return Empty(wayland_display) ? HostChoice::kX11 : HostChoice::kWaylandElseX11;
  }
  for (const NamedHost& host : kNamedHosts) {
    // Compares the whole text, case included: "Wayland" matches nothing and ends as kUnknown.
    if (host.name == rastex_host) return host.choice;
  }
  return HostChoice::kUnknown;
}

std::string UnknownHostMessage(std::string_view value, Language lang) {
  return FillIn(
      Tr(lang, "rastex: RASTEX_HOST=\"{}\" nennt keine Bildschirmausgabe (wayland oder x11)\n"),
      {EscapeControls(std::string(value))});
}

}  // namespace rastex
