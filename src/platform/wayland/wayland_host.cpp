// The Wayland host. One fullscreen toplevel stays open while frames of any size come and go; its
// buffer covers the output in panel pixels and holds the frame centred on black. Nothing is ever
// scaled on our side, and where the compositor scales what we give it, we say so.
#include "platform/wayland/wayland_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/desktop/clock.h"
#include "platform/desktop/frame_sizes.h"
#include "platform/wayland/host_impl.h"

namespace rastex {
namespace wayland {

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
std::string Quoted(const std::string& reason) { return "\"" + reason + "\""; }

// An empty variable counts as unset; "wayland-0" is the name libwayland itself falls back to.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != 0 ? name : "wayland-0";
}

std::string ScaleText(double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", scale);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace wayland

namespace {
using wayland::Output;
using wayland::ScaleText;
}  // namespace

// Empty while the native size is unknown, as when no output is there; otherwise the list is built
// from the native size alone.
std::vector<DisplaySize> WaylandHost::Impl::Modes() const {
  const DisplaySize native = Native();
  if (native.width <= 0) return {};
  return FrameSizes(native, {native});
}

// Without an output, the sizes and the rate keep their defaults and the driver reads "none".
DisplayInfo WaylandHost::Impl::Info() const {
  DisplayInfo info;
  const Output* o = ChosenOutput();
  if (o == nullptr) {
    info.video_driver = "none";
    info.name = "no display";
    return info;
  }
  info.video_driver = "wayland";
  // The description is preferred, then the name; with both empty the brackets are left out as
  // well.
  const std::string label = !o->description.empty() ? o->description : o->name;
  info.name = "display " + std::to_string(chosen) + (label.empty() ? "" : " (" + label + ")");
  if (!plan.exact()) info.name += ", skaliert " + ScaleText(plan.desktop_scale);
  const DisplaySize native = Native();
  info.desktop_width = native.width;
  info.desktop_height = native.height;
  // Millihertz rounded to whole hertz: 59940 gives 60, where cutting off would give 59.
  info.refresh_hz = static_cast<int>(std::lround(o->refresh_mhz / 1000.0));
  info.desktop_frame = true;
  return info;
}

// Only a bad index fails. The choice is stored first because FullscreenOnChosen and
// AwaitWindowOnChosen both read it.
bool WaylandHost::Impl::Choose(int index, std::string* error) {
  if (index < 0 || index >= static_cast<int>(outputs.size())) {
    if (error) *error = FillIn(Tr(language, "kein Bildschirm {}"), {std::to_string(index + 1)});
    return false;
  }
  chosen = index;
  // With no window open, the choice is merely kept, and MakeWindow goes fullscreen on it later.
  if (surface == nullptr) return true;
  FullscreenOnChosen();
  wl_surface_commit(surface);
  // Pumps events until the window has entered the new output or the wait runs out; the result is
  // true either way.
  AwaitWindowOnChosen();
  return true;
}

WaylandHost::WaylandHost(WaylandHostOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
WaylandHost::~WaylandHost() = default;

bool WaylandHost::OpenFrame(int width, int height, std::string* error) {
  return impl_->OpenFrame(width, height, error);
}
void WaylandHost::CloseFrame() { impl_->CloseFrame(); }
void WaylandHost::Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
  impl_->Present(frame, dac, cursor_visible);
}
// Each query also writes the rate to the frame log.
RefreshRate WaylandHost::Refresh() {
  const RefreshRate rate = impl_->Rate();
  impl_->frame_log.WriteRate(rate);
  return rate;
}
// An empty result from Impl means it did not show the frame this way; the base class's method then
// does the presenting.
FrameShown WaylandHost::PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                         const std::vector<FrameRect>& changed) {
  if (const std::optional<FrameShown> shown = impl_->PresentAtRefresh(frame, dac, changed)) {
    return *shown;
  }
  return Host::PresentAtRefresh(frame, dac, changed);
}
// The demand is ignored: every poll goes through the same Impl::Poll.
HostInput WaylandHost::PollEvents(InputDemand) { return impl_->Poll(); }
void WaylandHost::WaitForInput(double max_ms) { impl_->WaitForInput(max_ms); }
double WaylandHost::NowMs() { return impl_->Now(); }
// Zero and negative times return at once.
void WaylandHost::SleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}
CivilTime WaylandHost::WallClock() { return LocalWallClock(); }
// No sound of its own: the speaker stays silent on this host.
void WaylandHost::Tone(int) {}
void WaylandHost::ToneOff() {}
std::vector<DisplaySize> WaylandHost::DisplayModes() { return impl_->Modes(); }
DisplayInfo WaylandHost::Display() { return impl_->Info(); }
bool WaylandHost::HasVesa() { return impl_->options.vesa; }
bool WaylandHost::HasMouse() { return true; }

// The connector is looked up in sysfs by the output's name. Without an output the result is empty,
// and reasons for a refusal go to the console rather than to the caller.
std::vector<uint8_t> WaylandHost::MonitorEdid() {
  const Output* o = impl_->ChosenOutput();
  if (o == nullptr) return {};
  std::vector<std::string> refusals;
  std::vector<uint8_t> edid = wayland::ConnectorEdid(o->name, "/sys/class/drm", &refusals);
  impl_->console.WriteErrorLinesOnce(refusals);
  return edid;
}

std::vector<MonitorInfo> WaylandHost::Monitors() {
  std::vector<MonitorInfo> monitors;
  std::vector<std::string> refusals;
  // Refusals are gathered over all outputs and handed to the console in one call after the loop.
  for (const auto& o : impl_->outputs) {
    monitors.push_back(wayland::MonitorOf(*o, "/sys/class/drm", &refusals));
  }
  impl_->console.WriteErrorLinesOnce(refusals);
  return monitors;
}

bool WaylandHost::ChooseMonitor(int index, std::string* error) {
  return impl_->Choose(index, error);
}

void WaylandHost::ConsoleWrite(std::string_view utf8) { impl_->console.Write(utf8); }
void WaylandHost::ErrorWrite(std::string_view utf8) { impl_->console.WriteError(utf8); }
void WaylandHost::ConsoleClear() { impl_->console.Clear(); }
bool WaylandHost::ConsoleInputIsTerminal() { return impl_->console.InputIsTerminal(); }

void WaylandHost::SetLanguage(Language language) { impl_->language = language; }

// The console is given QuitPending as a callback, so that waiting for a key can take account of a
// request to quit.
int WaylandHost::ConsoleReadKey() {
  return impl_->console.ReadKey([this] { return impl_->QuitPending(); });
}

const PresentationTiming& WaylandHost::Timing() const { return impl_->timing; }
double WaylandHost::DesktopScale() const { return impl_->plan.desktop_scale; }

}  // namespace rastex
