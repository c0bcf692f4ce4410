#include "platform/wayland/outputs.h"

#include <wayland-client.h>

#include <filesystem>

#include "platform/edid/edid.h"

namespace rastex::wayland {
namespace {

bool Turned(int32_t transform) {
  return transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
         transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
         transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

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
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  Output& o = Of(data);
  o.mode_width = width;
  o.mode_height = height;
  o.refresh_mhz = refresh;
}

void OnDone(void* data, wl_output*) {
  Output& o = Of(data);
  const bool first = !o.done;
  o.done = true;
  if (o.changed) o.changed(first);
}

void OnScale(void* data, wl_output*, int32_t factor) { Of(data).scale = factor; }
void OnName(void* data, wl_output*, const char* name) { Of(data).name = name ? name : ""; }
void OnDescription(void* data, wl_output*, const char* text) {
  Of(data).description = text ? text : "";
}

constexpr wl_output_listener kOutputListener = {&OnGeometry, &OnMode, &OnDone,
                                                &OnScale,    &OnName, &OnDescription};

}  // namespace

int Output::panel_width() const { return Turned(transform) ? mode_height : mode_width; }
int Output::panel_height() const { return Turned(transform) ? mode_width : mode_height; }

void ListenToOutput(Output& output) {
  wl_output_add_listener(output.proxy, &kOutputListener, &output);
}

std::vector<uint8_t> ConnectorEdid(const std::string& connector, const std::string& drm_dir,
                                   std::vector<std::string>* refusals) {
  if (connector.empty() || connector.find('/') != std::string::npos) return {};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(drm_dir, ec)) {
    const std::string dir = entry.path().filename().string();
    // card0-HDMI-A-1: the card's name, a dash, the connector's.
    const size_t dash = dir.find('-');
    if (dir.rfind("card", 0) != 0 || dash == std::string::npos) continue;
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
  m.scale = output.scale;
  m.refresh_mhz = output.refresh_mhz;
  m.edid = ConnectorEdid(output.name, drm_dir, refusals);
  if (!m.edid.empty()) {
    const edid::Edid edid = edid::Decode(m.edid);
    if (edid.decoded) {
      m.maker = edid.manufacturer;
      m.model = !edid.name.empty() ? edid.name : std::to_string(edid.product);
    }
  }
  m.name = !m.model.empty()              ? m.model
           : !output.description.empty() ? output.description
           : !output.name.empty()        ? output.name
                                         : output.model;
  return m;
}

}  // namespace rastex::wayland
