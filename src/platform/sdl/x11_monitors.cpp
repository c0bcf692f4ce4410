/*
 * Asks the X server through RandR which monitors are lit, where they lie on the desktop and how
 * fast they refresh. The calls that list monitors or describe the desktop borrow the window's X
 * connection or open a short one, then walk the server's outputs and build one entry for each that
 * shows a picture. Nothing is kept between calls, and results are copied out before the server's
 * structures are freed. A separate pair selects RandR's change events on the window's connection
 * and recognises them as they arrive.
 */
#include "platform/sdl/x11_monitors.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/edid/edid.h"
#include "platform/sdl/monitor_edid.h"
#include "platform/sdl/x11_window.h"

// Last: Xlib's macros (KeyPress, None) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace rastex::sdl::x11 {
namespace {

// Query needs RandR 1.3 for the current resources and the primary output. A server with 1.2 fails
// here, one with 2.0 passes by its major number.
bool HasRandr13(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &event_base, &error_base) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || minor >= 3);
}

std::vector<uint8_t> OutputEdid(Display* display, RROutput output) {
  // True asks for the atom only if it already exists; None then means that no output can carry the
  // property.
  const Atom edid_atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
  if (edid_atom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, hence the division by 4. An EDID longer than the limit
  // is cut there.
  const int status = XRRGetOutputProperty(display, output, edid_atom, 0,
                                          static_cast<long>(edid::kMaxEdidBytes / 4), False, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
  std::vector<uint8_t> edid;
  // Only with format 8 does `items` count bytes, so any other format leaves the EDID empty.
  if (status == Success && format == 8 && data != nullptr) edid.assign(data, data + items);
  if (data != nullptr) XFree(data);
  return edid;
}

const XRRModeInfo* FindMode(const XRRScreenResources* resources, RRMode id) {
  for (int i = 0; i < resources->nmode; ++i) {
    if (resources->modes[i].id == id) return &resources->modes[i];
  }
  return nullptr;
}

// Interlaced modes show two fields a frame, double-scanned ones every line twice.
int RefreshMillihertz(const XRRModeInfo& mode) {
  double lines = static_cast<double>(mode.vTotal);
  if (mode.modeFlags & RR_DoubleScan) lines *= 2;
  if (mode.modeFlags & RR_Interlace) lines /= 2;
  const double dots = static_cast<double>(mode.hTotal) * lines;
  if (dots <= 0) return 0;
  // 148500000 dots a second over 2200 x 1125 dots give 60000, that is 60 Hz. Interlaced at
  // 74250000, the lines halve to 562.5 and the result is again 60000, which is why the sum is done
  // in doubles.
  return static_cast<int>(static_cast<double>(mode.dotClock) * 1000.0 / dots + 0.5);
}

// The EDID names the monitor where it can; the connector is the name of last resort.
void NameFromEdid(MonitorInfo& m) {
  m.name = m.connector;
  const edid::Edid e = edid::Decode(m.edid);
  if (!e.decoded) return;
  m.maker = e.manufacturer;
  // Without a name in the EDID the model is the product number, while `name` stays the connector.
  m.model = e.name.empty() ? std::to_string(e.product) : e.name;
  if (!e.name.empty()) m.name = e.name;
}

std::vector<DisplaySize> ModesOf(const XRRScreenResources* resources, const XRROutputInfo& output) {
  std::vector<DisplaySize> sizes;
  for (int i = 0; i < output.nmode; ++i) {
    const XRRModeInfo* mode = FindMode(resources, output.modes[i]);
    if (mode == nullptr) continue;
    const DisplaySize size{static_cast<int>(mode->width), static_cast<int>(mode->height)};
    // Modes that differ only in refresh share one size: 1920x1080 at 60 and at 50 Hz is listed
    // once, in the place of the first.
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

std::optional<Monitor> MonitorOf(Display* display, XRRScreenResources* resources, RROutput output) {
  XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
  if (info == nullptr) return std::nullopt;
  std::optional<Monitor> m;
  // A connected output that is switched off has no CRTC, and None must not be asked about. Such an
  // output yields no monitor.
  XRRCrtcInfo* crtc = info->connection == RR_Connected && info->crtc != None
                          ? XRRGetCrtcInfo(display, resources, info->crtc)
                          : nullptr;
  if (crtc != nullptr && crtc->mode != None) {
    m.emplace();
    m->info.connector.assign(info->name, static_cast<size_t>(info->nameLen));
    m->info.x = crtc->x;
    m->info.y = crtc->y;
    m->info.width = static_cast<int>(crtc->width);
    m->info.height = static_cast<int>(crtc->height);
    const XRRModeInfo* mode = FindMode(resources, crtc->mode);
    m->info.refresh_mhz = mode != nullptr ? RefreshMillihertz(*mode) : 0;
    m->info.edid = OutputEdid(display, output);
    NameFromEdid(m->info);
    m->modes = ModesOf(resources, *info);
  }
  if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
  XRRFreeOutputInfo(info);
  return m;
}

std::vector<Monitor> Query(Display* display) {
  // The "Current" call returns what the server already knows; the plain one may probe every
  // output, which can take noticeably long.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return {};
  const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
  std::vector<Monitor> monitors;
  for (int o = 0; o < resources->noutput; ++o) {
    if (std::optional<Monitor> m = MonitorOf(display, resources, resources->outputs[o])) {
      // The index counts lit monitors, not outputs: if output 0 is dark, output 1 gets index 0,
      // its place in the list.
      m->index = static_cast<int>(monitors.size());
      m->primary = resources->outputs[o] == primary;
      monitors.push_back(std::move(*m));
    }
  }
  XRRFreeScreenResources(resources);
  return monitors;
}

}  // namespace

namespace {

// `window`'s connection when it is an X window, else a short one of its own (kept in `own`) to
// the server SDL uses; nullptr when there is none with RandR 1.3.
Display* ConnectionFor(SDL_Window* window, std::unique_ptr<Display, int (*)(Display*)>& own) {
  Display* display = DisplayOf(window);
  if (display == nullptr) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11") return nullptr;
    // Only a connection opened here goes into `own`, so the caller closes that one on return and
    // never SDL's.
    own.reset(XOpenDisplay(nullptr));
    display = own.get();
  }
  return display != nullptr && HasRandr13(display) ? display : nullptr;
}

}  // namespace

// No value means RandR could not be asked; an empty list means it answered without a lit monitor.
std::optional<std::vector<Monitor>> ListMonitors(SDL_Window* window) {
  std::unique_ptr<Display, int (*)(Display*)> own(nullptr, XCloseDisplay);
  Display* display = ConnectionFor(window, own);
  if (display == nullptr) return std::nullopt;
  return Query(display);
}

std::optional<DesktopShape> ShapeOf(SDL_Window* window) {
  std::unique_ptr<Display, int (*)(Display*)> own(nullptr, XCloseDisplay);
  Display* display = ConnectionFor(window, own);
  if (display == nullptr) return std::nullopt;
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                    &depth)) {
    return std::nullopt;
  }
  DesktopShape shape{static_cast<int>(width), static_cast<int>(height), {}};
  // Each output adds its connector and position, such as "DP-1+1920+0", but not its size. A mode
  // switch that moves no output thus alters only width and height, which DesktopReshaped can tell
  // from a real change.
  for (const Monitor& m : Query(display)) {
    shape.outputs.push_back(m.info.connector + "+" + std::to_string(m.info.x) + "+" +
                            std::to_string(m.info.y));
  }
  return shape;
}

void WatchMonitorChanges(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr || !HasRandr13(display)) return;
  // SDL internals: SDL's X11 driver selects output changes on the root window to follow
  // displays that come and go; a client has one mask per window, so this one keeps that too.
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
}

bool IsMonitorChange(Display* display, XEvent* event) {
  int event_base = 0, error_base = 0;
  if (display == nullptr || !XRRQueryExtension(display, &event_base, &error_base)) return false;
  // The server assigns the extension's first event number at run time, so the type is compared
  // relative to it. RRNotify covers both output and CRTC changes.
  const int type = event->type - event_base;
  if (type != RRScreenChangeNotify && type != RRNotify) return false;
  // Xlib caches the screen's size and learns the new one only through this call.
  XRRUpdateConfiguration(event);
  return true;
}

double ModeHzUnder(SDL_Window* window) {
  const std::optional<std::vector<Monitor>> monitors = ListMonitors(window);
  if (!monitors) return 0;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  // The centre decides for a window across two monitors: at 1920,0 with 1920x1080 it is 2880,540,
  // on the right one of two such screens. Where monitors mirror each other, the first listed wins.
  const SDL_Point centre{x + w / 2, y + h / 2};
  for (const Monitor& m : *monitors) {
    const SDL_Rect bounds = BoundsOf(m.info);
    if (SDL_PointInRect(&centre, &bounds)) return m.info.refresh_mhz / 1000.0;
  }
  return 0;
}

}  // namespace rastex::sdl::x11
