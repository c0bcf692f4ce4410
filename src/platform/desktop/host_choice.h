// Which host shows the program: a Wayland compositor where one is named, the X11 one otherwise,
// and either when $RASTEX_HOST asks for it.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/language.h"

namespace rastex {

enum class HostChoice {
  kWayland,         // the Wayland host, or an error where no compositor answers
  kX11,             // the SDL host on X11
  kWaylandElseX11,  // the Wayland host where its compositor answers, else the X11 one
  kUnknown,         // $RASTEX_HOST names no host
};

// From $RASTEX_HOST ("wayland", "x11", or unset or empty) and $WAYLAND_DISPLAY (unset or empty:
// no compositor named).
HostChoice ChooseHost(const char* rastex_host, const char* wayland_display);

// The words for an unknown $RASTEX_HOST, for the user.
std::string UnknownHostMessage(std::string_view value, Language lang = Language::kGerman);

}  // namespace rastex
