/*
 * Gathers what the compositor tells of each output and turns it into the monitor description given
 * to the program. The listeners fill an Output field by field, and its `changed` callback runs
 * only when a done event closes a batch, so it sees a finished set. Sizes and scale are worked out
 * from those fields on demand. MonitorOf then adds the EDID found under the kernel's directory for
 * the same connector name.
 */
#include "platform/wayland/outputs.h"

#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <cmath>
#include <filesystem>
#include <string_view>

#include "platform/edid/edid.h"
#include "platform/wayland/surface_plan.h"

namespace rastex::wayland {
namespace {

// Only quarter turns swap the sides; a half turn or a plain flip keeps them.
bool Turned(int32_t transform) {
  return transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
         transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
         transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

// The listeners hold the Output's address, so it must not move or die before ReleaseOutput.
Output& Of(void* data) { return *static_cast<Output*>(data); }

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char* make, const char* model, int32_t transform) {
  Output& o = Of(data);
  o.x = x;
  o.y = y;
  o.make = make ? make : "";
  o.model = model ? model : "";
  o.transform = transform;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
            int32_t refresh) {
  // An output may list several modes; those not in use must not overwrite the current one.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  Output& o = Of(data);
  o.mode_width = width;
  o.mode_height = height;
  o.refresh_mhz = refresh;
}

void OnDone(void* data, wl_output*) {
  Output& o = Of(data);
  // Read before `done` is set, so `first` is true for one call only.
  const bool first = !o.done;
  o.done = true;
  if (o.changed) o.changed(first);
}

void OnScale(void* data, wl_output*, int32_t factor) { Of(data).scale = factor; }
void OnName(void* data, wl_output*, const char* name) { Of(data).name = name ? name : ""; }
// KWin describes an output without make and model as " ", which says nothing.
void OnDescription(void* data, wl_output*, const char* text) {
  const std::string_view said = text ? text : "";
  const bool blank = said.find_first_not_of(" \t") == std::string_view::npos;
  Of(data).description = blank ? "" : std::string(said);
}

constexpr wl_output_listener kOutputListener = {&OnGeometry, &OnMode, &OnDone,
                                                &OnScale,    &OnName, &OnDescription};

// The empty handlers must stay: libwayland aborts when an event arrives for a null listener slot.
void OnLogicalPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  Output& o = Of(data);
  o.logical_width = width;
  o.logical_height = height;
}

// Before version 3 a change of the logical size ends with this, not with wl_output.done.
void OnXdgDone(void* data, zxdg_output_v1*) {
  Output& o = Of(data);
  // Silent until the first wl_output.done, so the first call a listener gets is the one with
  // `first` true.
  if (o.done && o.changed) o.changed(false);
}

void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kXdgOutputListener = {&OnLogicalPosition, &OnLogicalSize,
                                                        &OnXdgDone, &OnXdgName, &OnXdgDescription};

}  // namespace

// A 1920x1080 mode turned by 90 degrees is 1080 wide and 1920 high.
int Output::panel_width() const { return Turned(transform) ? mode_height : mode_width; }
int Output::panel_height() const { return Turned(transform) ? mode_width : mode_height; }

double Output::desktop_scale() const {
  if (logical_width <= 0 || panel_width() <= 0) return scale;
  // Rounding to 120ths undoes the compositor's rounding of the logical size to whole pixels: 1366
  // panel pixels over 1093 logical ones give 149.97, so 150, and a scale of 1.25.
  return std::round(static_cast<double>(kFractionalDenominator) * panel_width() / logical_width) /
         kFractionalDenominator;
}

void ListenToOutput(Output& output) {
  wl_output_add_listener(output.proxy, &kOutputListener, &output);
}

void ListenToXdgOutput(Output& output, zxdg_output_manager_v1* manager) {
  // A repeated call adds no second proxy or listener.
  if (output.xdg != nullptr) return;
  output.xdg = zxdg_output_manager_v1_get_xdg_output(manager, output.proxy);
  zxdg_output_v1_add_listener(output.xdg, &kXdgOutputListener, &output);
}

void ReleaseOutput(Output& output) {
  // The xdg_output goes before the wl_output it was made from. Clearing both pointers makes a
  // second call do nothing.
  if (output.xdg != nullptr) zxdg_output_v1_destroy(output.xdg);
  if (output.proxy != nullptr) wl_output_destroy(output.proxy);
  output.xdg = nullptr;
  output.proxy = nullptr;
}

std::vector<uint8_t> ConnectorEdid(const std::string& connector, const std::string& drm_dir,
                                   std::vector<std::string>* refusals) {
  if (connector.empty() || connector.find('/') != std::string::npos) return {};
  std::error_code ec;
  // With the error code a missing directory gives an empty walk instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(drm_dir, ec)) {
    const std::string dir = entry.path().filename().string();
    // card0-HDMI-A-1: the card's name, a dash, the connector's.
    const size_t dash = dir.find('-');
    if (dir.rfind("card", 0) != 0 || dash == std::string::npos) continue;
    // The split is at the first dash, as connector names have dashes of their own:
    // "card0-HDMI-A-1" leaves "HDMI-A-1".
    if (dir.substr(dash + 1) != connector) continue;
    return edid::KernelEdid(entry.path() / "edid", refusals);
  }
  return {};
}

MonitorInfo MonitorOf(const Output& output, const std::string& drm_dir,
                      std::vector<std::string>* refusals) {
  MonitorInfo m;
  m.connector = output.name;
  m.x = output.x;
  m.y = output.y;
  m.width = output.panel_width();
  m.height = output.panel_height();
  m.scale = output.desktop_scale();
  m.refresh_mhz = output.refresh_mhz;
  m.edid = ConnectorEdid(output.name, drm_dir, refusals);
  // Maker and model come from the EDID alone. One that does not decode still travels along in
  // m.edid.
  if (!m.edid.empty()) {
    const edid::Edid edid = edid::Decode(m.edid);
    if (edid.decoded) {
      m.maker = edid.manufacturer;
      // A monitor that gives no name goes by its product number in decimal.
      m.model = !edid.name.empty() ? edid.name : std::to_string(edid.product);
    }
  }
  // The first text that is not empty wins; the geometry event's model comes last and may itself be
  // empty.
  m.name = !m.model.empty()              ? m.model
           : !output.description.empty() ? output.description
           : !output.name.empty()        ? output.name
                                         : output.model;
  return m;
}

}  // namespace rastex::wayland
