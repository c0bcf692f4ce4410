// The compositor's outputs as it describes them, and what the program is told of each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

struct wl_output;
struct zxdg_output_v1;
struct zxdg_output_manager_v1;

namespace rastex::wayland {

struct Output {
  wl_output* proxy = nullptr;
  uint32_t global_name = 0;  // the registry's name, to tell which one a removal means
  std::string name;          // the connector ("HDMI-A-1") from wl_output v4, else ""
  std::string description;
  std::string make, model;  // from the geometry event
  int x = 0, y = 0;
  int mode_width = 0, mode_height = 0;  // the current mode, as the panel is built
  int refresh_mhz = 0;
  int32_t transform = 0;  // wl_output_transform
  int scale = 1;          // wl_output's, a whole number: KWin says 2 at 150 %
  zxdg_output_v1* xdg = nullptr;
  int logical_width = 0, logical_height = 0;  // from xdg_output, turned as the panel is; 0: untold
  bool done = false;                          // the first description is complete
  // Called at every complete description: `first` when the output is new.
  std::function<void(bool first)> changed;

  // The panel's size as it stands (a turned output swaps the mode's sides).
  int panel_width() const;
  int panel_height() const;
  // The desktop's scale on this output: panel pixels per logical one where the compositor tells
  // the logical size (in 120ths, as fractional scales are given), else the whole-number scale.
  double desktop_scale() const;
};

// Listens to `output`'s events, filling it in.
void ListenToOutput(Output& output);
// Listens to what xdg_output tells of `output`'s logical size.
void ListenToXdgOutput(Output& output, zxdg_output_manager_v1* manager);
// Lets go of the output's proxies.
void ReleaseOutput(Output& output);

// The EDID of the kernel's connector of this name (/sys/class/drm/card*-<connector>/edid);
// empty when there is none or it names no connector. A file that is there but cannot be read adds
// a line naming it and why to `refusals`.
std::vector<uint8_t> ConnectorEdid(const std::string& connector,
                                   const std::string& drm_dir = "/sys/class/drm",
                                   std::vector<std::string>* refusals = nullptr);

// What the program is told of an output, with its EDID read from its connector.
MonitorInfo MonitorOf(const Output& output, const std::string& drm_dir = "/sys/class/drm",
                      std::vector<std::string>* refusals = nullptr);

}  // namespace rastex::wayland
