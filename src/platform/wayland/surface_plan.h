// How big a fullscreen surface's buffer must be so that one of its pixels is one pixel of the
// panel, and what is left to the compositor's scaling where it cannot be.
#pragma once

namespace rastex::wayland {

// Fractional scales come in 120ths.
inline constexpr int kFractionalDenominator = 120;

// What the compositor tells about the surface and its output.
struct SurfaceScaleFacts {
  int logical_width = 0;  // the fullscreen size the compositor configured, in its logical units
  int logical_height = 0;
  int output_scale = 1;         // wl_output.scale, a whole number
  int preferred_scale_120 = 0;  // wp_fractional_scale_v1's preferred scale in 120ths, 0: none
  bool has_viewporter = false;
  int panel_width = 0;  // the output's current mode, turned as the output is
  int panel_height = 0;
};

struct SurfacePlan {
  int buffer_width = 0;
  int buffer_height = 0;
  int buffer_scale = 1;   // for wl_surface.set_buffer_scale
  bool viewport = false;  // the buffer goes through a viewport of the logical size
  // How much the compositor still scales the buffer on its way to the panel: 1 where one buffer
  // pixel is one panel pixel, else panel size over buffer size (0.75: 2560 drawn on 1920).
  double desktop_scale = 1.0;
  bool exact() const { return desktop_scale == 1.0; }
};

// A fractional scale (with a viewport of the logical size) where the compositor offers both,
// else the output's whole-number scale as the buffer scale.
SurfacePlan PlanSurface(const SurfaceScaleFacts& facts);

}  // namespace rastex::wayland
