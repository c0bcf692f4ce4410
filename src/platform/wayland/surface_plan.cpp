#include "platform/wayland/surface_plan.h"

#include <algorithm>

namespace rastex::wayland {
namespace {

// The buffer length for a logical length at a scale in 120ths, rounded half away from zero as
// the protocol asks.
int ScaledLength(int logical, int scale_120) {
  return (logical * scale_120 + kFractionalDenominator / 2) / kFractionalDenominator;
}

}  // namespace

SurfacePlan PlanSurface(const SurfaceScaleFacts& facts) {
  SurfacePlan plan;
  if (facts.preferred_scale_120 > 0 && facts.has_viewporter) {
    plan.viewport = true;
    plan.buffer_width = ScaledLength(facts.logical_width, facts.preferred_scale_120);
    plan.buffer_height = ScaledLength(facts.logical_height, facts.preferred_scale_120);
  } else {
    plan.buffer_scale = std::max(1, facts.output_scale);
    plan.buffer_width = facts.logical_width * plan.buffer_scale;
    plan.buffer_height = facts.logical_height * plan.buffer_scale;
  }
  const bool known = facts.panel_width > 0 && plan.buffer_width > 0;
  if (known &&
      (facts.panel_width != plan.buffer_width || facts.panel_height != plan.buffer_height)) {
    plan.desktop_scale = static_cast<double>(facts.panel_width) / plan.buffer_width;
  }
  return plan;
}

}  // namespace rastex::wayland
