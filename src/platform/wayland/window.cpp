// The fullscreen toplevel on the chosen output and the buffer size its output needs.
#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::DisplayName;
using wayland::Output;
using wayland::ScaleText;
using wayland::SizeText;
using wayland::SurfacePlan;

// A compositor that never configures the window it was asked for is broken; a slow one under
// load still answers within this.
constexpr double kConfigureWaitMs = 20000;

}  // namespace

// The index is clamped because outputs can vanish after the choice: with chosen = 2 and two
// outputs left, the second one is used. Null only when there are no outputs.
Output* WaylandHost::Impl::ChosenOutput() const {
  if (outputs.empty()) return nullptr;
  return outputs[static_cast<size_t>(std::clamp(chosen, 0, static_cast<int>(outputs.size()) - 1))]
      .get();
}

// The output the window is really on wins over the one asked for, since the compositor need not
// follow the request.
const Output* WaylandHost::Impl::CurrentOutput() const {
  return entered != nullptr ? entered : ChosenOutput();
}

int WaylandHost::Impl::OutputScale() const {
  const Output* o = CurrentOutput();
  return o != nullptr ? std::max(1, o->scale) : 1;
}

// The largest frame that fits. With a planned window this is its buffer size, which differs from
// the panel where the compositor scales; before that only the panel size is known.
DisplaySize WaylandHost::Impl::Native() const {
  if (surface != nullptr && plan.buffer_width > 0) return {plan.buffer_width, plan.buffer_height};
  const Output* o = ChosenOutput();
  if (o == nullptr) return {};
  return {o->panel_width(), o->panel_height()};
}

// Centres the frame in the buffer: 640 x 400 in 1920 x 1080 starts at 640, 340. MovePointer
// subtracts the same origin, so drawing and mouse agree only while both use it.
std::pair<int, int> WaylandHost::Impl::FrameOrigin() const {
  return {(plan.buffer_width - frame_w) / 2, (plan.buffer_height - frame_h) / 2};
}

std::string WaylandHost::Impl::MissingGlobal() const {
  if (compositor == nullptr) return "wl_compositor";
  if (shm == nullptr) return "wl_shm";
  if (wm_base == nullptr) return "xdg_wm_base";
  return "";
}

// Checks everything that can fail before touching the old frame's state, so a refused size leaves
// an open frame as it was. The window is made on the first call and reused by later ones.
bool WaylandHost::Impl::OpenFrame(int w, int h, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (const std::string missing = MissingGlobal(); !missing.empty()) {
    return fail(FillIn(Tr(language, "kein Fenster: der Wayland-Anzeige \"{}\" fehlt {}"),
                       {EscapeControls(DisplayName()), missing}));
  }
  if (outputs.empty()) {
    return fail(FillIn(Tr(language,
                          "kein Bildschirm für ein Bild von {}: die Wayland-Anzeige "
                          "meldet keinen"),
                       {SizeText(w, h)}));
  }
  const DisplaySize native = Native();
  if (w > native.width || h > native.height) {
    return fail(FillIn(Tr(language, "ein Bild von {} passt nicht auf die Anzeige von {}"),
                       {SizeText(w, h), SizeText(native.width, native.height)}));
  }
  if (surface == nullptr) {
    std::string why;
    if (!MakeWindow(why)) {
      // MakeWindow can give up with its objects already created; CloseFrame clears them so that
      // the next try starts anew.
      CloseFrame();
      return fail(why);
    }
  }
  frame_w = w;
  frame_h = h;
  // Until the new frame is presented, ApplyPlan must not redraw the old picture at the new size.
  have_frame = false;
  buttons.Reset(buttons.down());
  report_mouse = true;
  return true;
}

bool WaylandHost::Impl::MakeWindow(std::string& error) {
  surface = wl_compositor_create_surface(compositor);
  wl_surface_add_listener(surface, &kSurfaceListener, this);
  xsurface = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xsurface, &kXdgSurfaceListener, this);
  toplevel = xdg_surface_get_toplevel(xsurface);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel, "rastex");
  xdg_toplevel_set_app_id(toplevel, "rastex");
  if (viewporter) viewport = wp_viewporter_get_viewport(viewporter, surface);
  // PlanSurface uses a fractional scale only together with a viewport, so without a viewporter it
  // is not asked for.
  if (fractional_manager && viewporter) {
    fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractional_manager, surface);
    wp_fractional_scale_v1_add_listener(fractional, &kFractionalListener, this);
  }
  FullscreenOnChosen();
  // The first commit must carry no buffer: xdg-shell asks for one to start the configure exchange,
  // and a buffer may be attached only after that is acknowledged.
  wl_surface_commit(surface);
  const double give_up = Now() + kConfigureWaitMs;
  while (!configured) {
    if (Now() > give_up) {
      error = Tr(language, "kein Fenster: die Wayland-Anzeige richtet das Fenster nicht ein");
      return false;
    }
    // The cast cuts off fractions, so 0.4 ms left would become 0; the added 1 keeps the time
    // passed on above zero.
    Pump(static_cast<int>(give_up - Now()) + 1);
  }
  return true;
}

// A null output leaves the choice to the compositor.
void WaylandHost::Impl::FullscreenOnChosen() {
  if (toplevel == nullptr) return;
  const Output* o = ChosenOutput();
  xdg_toplevel_set_fullscreen(toplevel, o != nullptr ? o->proxy : nullptr);
}

// A surface enters an output once it shows something there: the frame is drawn anew for it.
void WaylandHost::Impl::AwaitWindowOnChosen() {
  // Without a frame there is nothing to draw, so no enter event could be counted on and the loop
  // might run its full 20 seconds.
  if (!have_frame) return;
  Draw();
  const double give_up = Now() + kConfigureWaitMs;
  while (entered != ChosenOutput() && Now() < give_up) Pump(static_cast<int>(give_up - Now()) + 1);
}

// Notes which output the window is on and plans again for its scale and panel. An output not in
// our list changes nothing.
void WaylandHost::Impl::OnEnter(void* data, wl_surface*, wl_output* proxy) {
  Impl& self = Of(data);
  for (const auto& o : self.outputs) {
    if (o->proxy == proxy) self.entered = o.get();
  }
  // ApplyPlan may draw, which is not allowed before the first configure.
  if (self.configured) self.ApplyPlan();
}

void WaylandHost::Impl::OnLeave(void* data, wl_surface*, wl_output* proxy) {
  Impl& self = Of(data);
  // The new output's enter can come before the old one's leave, so only a leave from the current
  // output clears it.
  if (self.entered != nullptr && self.entered->proxy == proxy) self.entered = nullptr;
}

const wl_surface_listener WaylandHost::Impl::kSurfaceListener = {&OnEnter, &OnLeave};

// Only stores the size; the xdg_surface configure that closes the sequence applies it in
// OnXdgConfigure. A size of 0 leaves the choice to us, and ApplyPlan then derives one from the
// panel.
void WaylandHost::Impl::OnToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h,
                                            wl_array*) {
  Impl& self = Of(data);
  self.configured_w = w;
  self.configured_h = h;
}

void WaylandHost::Impl::OnClose(void* data, xdg_toplevel*) { Of(data).quit = true; }

void WaylandHost::Impl::OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}

void WaylandHost::Impl::OnWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener WaylandHost::Impl::kToplevelListener = {
    &OnToplevelConfigure, &OnClose, &OnConfigureBounds, &OnWmCapabilities};

void WaylandHost::Impl::OnXdgConfigure(void* data, xdg_surface* xsurface, uint32_t serial) {
  Impl& self = Of(data);
  // The acknowledgement must precede the commit that answers it, and ApplyPlan can already draw.
  xdg_surface_ack_configure(xsurface, serial);
  self.configured = true;
  self.ApplyPlan();
}

const xdg_surface_listener WaylandHost::Impl::kXdgSurfaceListener = {&OnXdgConfigure};

void WaylandHost::Impl::OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  Impl& self = Of(data);
  self.preferred_scale_120 = static_cast<int>(scale);
  if (self.configured) self.ApplyPlan();
}

const wp_fractional_scale_v1_listener WaylandHost::Impl::kFractionalListener = {&OnPreferredScale};

// Works out the buffer for the current output. A window of 2048 x 1152 with preferred scale 150
// gets a 2560 x 1440 buffer, one to one on a 2560 panel. With only an output scale of 2 it gets
// 4096 x 2304, and the compositor shrinks that by 0.625.
void WaylandHost::Impl::ApplyPlan() {
  const Output* o = CurrentOutput();
  const int scale = OutputScale();
  wayland::SurfaceScaleFacts facts;
  facts.output_scale = compositor_version >= 3 ? scale : 1;
  // With no configured size, the panel is divided by its scale: 3840 at scale 2 gives 1920 logical
  // units.
  facts.logical_width = configured_w > 0 ? configured_w : (o ? o->panel_width() / scale : 0);
  facts.logical_height = configured_h > 0 ? configured_h : (o ? o->panel_height() / scale : 0);
  facts.preferred_scale_120 = preferred_scale_120;
  facts.has_viewporter = viewport != nullptr;
  facts.panel_width = o ? o->panel_width() : 0;
  facts.panel_height = o ? o->panel_height() : 0;
  const SurfacePlan next = wayland::PlanSurface(facts);
  logical_w = facts.logical_width;
  logical_h = facts.logical_height;
  // A repeated configure with the same buffer geometry keeps the buffers and draws nothing.
  if (next.buffer_width == plan.buffer_width && next.buffer_height == plan.buffer_height &&
      next.buffer_scale == plan.buffer_scale && next.viewport == plan.viewport) {
    return;
  }
  // The first plan after opening starts from width 0 and does not count as a change of monitors.
  const bool size_changed = plan.buffer_width != 0 && (next.buffer_width != plan.buffer_width ||
                                                       next.buffer_height != plan.buffer_height);
  plan = next;
  // The old buffers have the wrong size or scale, so they go before Draw needs new ones.
  buffers.clear();
  if (plan.viewport) {
    wp_viewport_set_destination(viewport, logical_w, logical_h);
  } else if (compositor_version >= 3) {
    wl_surface_set_buffer_scale(surface, plan.buffer_scale);
  }
  if (size_changed) monitors_changed = true;
  TellDesktopScale();
  if (have_frame) Draw();
}

void WaylandHost::Impl::TellDesktopScale() {
  // Each scale is told once in a row. An exact plan is remembered silently, so going from 0.625 to
  // 1 and back gives the message again.
  if (plan.desktop_scale == told_desktop_scale) return;
  told_desktop_scale = plan.desktop_scale;
  if (plan.exact()) return;
  const Output* o = CurrentOutput();
  console.WriteError(
      FillIn(Tr(language,
                "rastex: der Desktop skaliert das Bild um {} (Bild {}, Bildschirm {}): ein "
                "Bildpunkt ist nicht ein Pixel des Bildschirms\n"),
             {ScaleText(plan.desktop_scale), SizeText(plan.buffer_width, plan.buffer_height),
              SizeText(o ? o->panel_width() : 0, o ? o->panel_height() : 0)}));
}

// Also ends a half-built window, and resets what the compositor told us so that the next
// MakeWindow waits for a configure of its own.
void WaylandHost::Impl::CloseFrame() {
  ForgetMotionRequests();
  buffers.clear();
  using wayland::Destroy;
  // The order matters: xdg-shell demands that the toplevel goes before its xdg_surface and that
  // before the wl_surface, and the scale and viewport objects belong to that surface too.
  Destroy(fractional, wp_fractional_scale_v1_destroy);
  Destroy(viewport, wp_viewport_destroy);
  Destroy(toplevel, xdg_toplevel_destroy);
  Destroy(xsurface, xdg_surface_destroy);
  Destroy(surface, wl_surface_destroy);
  entered = nullptr;
  configured = false;
  configured_w = configured_h = 0;
  preferred_scale_120 = 0;
  plan = {};
  frame_w = frame_h = 0;
  have_frame = false;
  pending_draw = false;
  // Requests wait in the client's queue; without the flush the window could stay on screen until
  // something else sends them.
  if (display) wl_display_flush(display);
}

}  // namespace rastex
