#include "platform/sdl/gl_swap_path.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/desktop/frame_log.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/x11_monitors.h"
#include "platform/sdl/x11_window.h"

// Last: Xlib's macros (None, Status, Bool) would clash with names in the headers above.
#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rastex::sdl::x11 {
namespace {

// The frame's pixels as the texture takes them: 0xAARRGGBB words, which GL reads as BGRA.
constexpr Uint32 kTexelFormat = SDL_PIXELFORMAT_ARGB8888;

// The entry points the path uses, from libGL as it is opened (never linked: a still screen
// must not pay for loading it).
struct Gl {
  decltype(&::glXQueryExtensionsString) query_extensions = nullptr;
  decltype(&::glXGetConfig) get_config = nullptr;
  decltype(&::glXCreateContext) create_context = nullptr;
  decltype(&::glXDestroyContext) destroy_context = nullptr;
  decltype(&::glXMakeCurrent) make_current = nullptr;
  decltype(&::glXSwapBuffers) swap_buffers = nullptr;
  decltype(&::glXGetProcAddressARB) get_proc_address = nullptr;
  decltype(&::glGetIntegerv) get_integer = nullptr;
  decltype(&::glGenTextures) gen_textures = nullptr;
  decltype(&::glDeleteTextures) delete_textures = nullptr;
  decltype(&::glBindTexture) bind_texture = nullptr;
  decltype(&::glTexParameteri) tex_parameter = nullptr;
  decltype(&::glTexEnvi) tex_env = nullptr;
  decltype(&::glTexImage2D) tex_image = nullptr;
  decltype(&::glTexSubImage2D) tex_sub_image = nullptr;
  decltype(&::glPixelStorei) pixel_store = nullptr;
  decltype(&::glEnable) enable = nullptr;
  decltype(&::glDisable) disable = nullptr;
  decltype(&::glViewport) viewport = nullptr;
  decltype(&::glMatrixMode) matrix_mode = nullptr;
  decltype(&::glLoadIdentity) load_identity = nullptr;
  decltype(&::glOrtho) ortho = nullptr;
  decltype(&::glClearColor) clear_color = nullptr;
  decltype(&::glClear) clear = nullptr;
  decltype(&::glBegin) begin = nullptr;
  decltype(&::glEnd) end = nullptr;
  decltype(&::glTexCoord2f) tex_coord = nullptr;
  decltype(&::glVertex2i) vertex = nullptr;
  decltype(&::glFinish) finish = nullptr;
  decltype(&::glGetError) get_error = nullptr;
  // Of the extensions, where the driver offers them.
  PFNGLXSWAPBUFFERSMSCOMLPROC swap_buffers_msc = nullptr;
  PFNGLXWAITFORSBCOMLPROC wait_for_sbc = nullptr;
  PFNGLXGETMSCRATEOMLPROC get_msc_rate = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

// libGL stays loaded once opened: drivers register exit handlers and thread-local state that
// unloading would pull from under them.
bool LoadGl(Gl& gl) {
  void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  bool ok = true;
  const auto resolve = [&](const char* name, auto& f) { ok = Resolve(library, name, f) && ok; };
  resolve("glXQueryExtensionsString", gl.query_extensions);
  resolve("glXGetConfig", gl.get_config);
  resolve("glXCreateContext", gl.create_context);
  resolve("glXDestroyContext", gl.destroy_context);
  resolve("glXMakeCurrent", gl.make_current);
  resolve("glXSwapBuffers", gl.swap_buffers);
  resolve("glXGetProcAddressARB", gl.get_proc_address);
  resolve("glGetIntegerv", gl.get_integer);
  resolve("glGenTextures", gl.gen_textures);
  resolve("glDeleteTextures", gl.delete_textures);
  resolve("glBindTexture", gl.bind_texture);
  resolve("glTexParameteri", gl.tex_parameter);
  resolve("glTexEnvi", gl.tex_env);
  resolve("glTexImage2D", gl.tex_image);
  resolve("glTexSubImage2D", gl.tex_sub_image);
  resolve("glPixelStorei", gl.pixel_store);
  resolve("glEnable", gl.enable);
  resolve("glDisable", gl.disable);
  resolve("glViewport", gl.viewport);
  resolve("glMatrixMode", gl.matrix_mode);
  resolve("glLoadIdentity", gl.load_identity);
  resolve("glOrtho", gl.ortho);
  resolve("glClearColor", gl.clear_color);
  resolve("glClear", gl.clear);
  resolve("glBegin", gl.begin);
  resolve("glEnd", gl.end);
  resolve("glTexCoord2f", gl.tex_coord);
  resolve("glVertex2i", gl.vertex);
  resolve("glFinish", gl.finish);
  resolve("glGetError", gl.get_error);
  return ok;
}

template <typename F>
F Extension(const Gl& gl, const char* name) {
  return reinterpret_cast<F>(gl.get_proc_address(reinterpret_cast<const GLubyte*>(name)));
}

// Whether the space-separated `list` names `name`.
bool Lists(std::string_view list, std::string_view name) {
  size_t at = 0;
  while ((at = list.find(name, at)) != std::string_view::npos) {
    const size_t end = at + name.size();
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
    at = end;
  }
  return false;
}

// The ways a driver sets the swap interval, most exact first; each true when the driver took
// `interval` (one that only takes a positive one refuses 0). An interval that adapts (tearing
// when late) would hide a late frame: never asked for.
struct SwapControl {
  const char* extension;
  bool (*set)(const Gl& gl, Display* display, GLXDrawable drawable, int interval);
};

constexpr SwapControl kSwapControls[] = {
    {"GLX_EXT_swap_control",
     [](const Gl& gl, Display* display, GLXDrawable drawable, int interval) {
       const auto set = Extension<PFNGLXSWAPINTERVALEXTPROC>(gl, "glXSwapIntervalEXT");
       const auto query = Extension<decltype(&::glXQueryDrawable)>(gl, "glXQueryDrawable");
       if (set == nullptr || query == nullptr) return false;
       set(display, drawable, interval);
       unsigned int now = 0;
       query(display, drawable, GLX_SWAP_INTERVAL_EXT, &now);
       return now == static_cast<unsigned int>(interval);
     }},
    {"GLX_MESA_swap_control",
     [](const Gl& gl, Display*, GLXDrawable, int interval) {
       const auto set = Extension<PFNGLXSWAPINTERVALMESAPROC>(gl, "glXSwapIntervalMESA");
       return set != nullptr && set(static_cast<unsigned int>(interval)) == 0;
     }},
    {"GLX_SGI_swap_control",
     [](const Gl& gl, Display*, GLXDrawable, int interval) {
       const auto set = Extension<PFNGLXSWAPINTERVALSGIPROC>(gl, "glXSwapIntervalSGI");
       return set != nullptr && interval > 0 && set(interval) == 0;
     }},
};

// Swaps timed to tell whether the interval holds; a driver may queue the first few before it
// waits for a refresh.
constexpr int kTimedSwaps = 10;
constexpr int kSwapsQueued = 3;

class GlPath : public PresentPath {
 public:
  GlPath(Display* display, const Options& o)
      : display_(display),
        sdl_window_(o.window),
        window_(XWindowOf(o.window)),
        width_(o.width),
        height_(o.height),
        clock_start_(o.clock_start),
        log_(o.frame_log) {}
  ~GlPath() override {
    if (context_ != nullptr) {
      if (texture_ != 0) gl_.delete_textures(1, &texture_);
      gl_.make_current(display_, 0, nullptr);
      gl_.destroy_context(display_, context_);
    }
    XCloseDisplay(display_);
  }

  bool Prepare() {
    if (!LoadGl(gl_) || !MakeContext() || !MakeTexture()) return false;
    format_.reset(SDL_AllocFormat(kTexelFormat));
    if (format_ == nullptr) return false;
    const char* listed = gl_.query_extensions(display_, DefaultScreen(display_));
    const std::string_view extensions = listed != nullptr ? listed : "";
    const SwapControl* control = SetSwapInterval(extensions);
    if (control != nullptr && Lists(extensions, "GLX_OML_sync_control")) {
      gl_.swap_buffers_msc = Extension<PFNGLXSWAPBUFFERSMSCOMLPROC>(gl_, "glXSwapBuffersMscOML");
      gl_.wait_for_sbc = Extension<PFNGLXWAITFORSBCOMLPROC>(gl_, "glXWaitForSbcOML");
      gl_.get_msc_rate = Extension<PFNGLXGETMSCRATEOMLPROC>(gl_, "glXGetMscRateOML");
    }
    counter_ = gl_.swap_buffers_msc != nullptr && gl_.wait_for_sbc != nullptr;
    rate_ = RateOf(control);
    log_.WriteRate(rate_);
    return true;
  }

  RefreshRate Rate() override { return rate_; }

  void Submit(const Surface& frame, const DacPalette& dac, const std::vector<FrameRect>& changed,
              SDL_Point origin) override {
    Upload(frame, dac, changed);
    Draw(origin);
    if (counter_) {
      swaps_ = gl_.swap_buffers_msc(display_, window_, 0, 0, 0);
    } else {
      gl_.swap_buffers(display_, window_);
      ++swaps_;
    }
    // The swap is queued, not done: the frame is the driver's only once it has drawn it.
    gl_.finish();
  }

  FrameShown AwaitShown(const std::function<bool()>& stop) override {
    double at_ms = NowMs();
    // Where the driver's counter does not answer (a stop asked for), the next refresh.
    uint64_t refresh = shown_any_ ? last_refresh_ + 1 : 0;
    bool counted = !counter_;
    if (counter_) {
      int64_t ust = 0, msc = 0, sbc = 0;
      if (!stop() && gl_.wait_for_sbc(display_, window_, swaps_, &ust, &msc, &sbc)) {
        refresh = static_cast<uint64_t>(msc);
        at_ms = HostMs(ust);
        counted = true;
      }
    } else if (shown_any_) {
      refresh = RefreshByTime(last_refresh_, last_ms_, at_ms, 1000.0 / rate_.hz);
    }
    shown_any_ = true;
    last_refresh_ = refresh;
    last_ms_ = at_ms;
    if (counted) log_.Write(static_cast<uint64_t>(swaps_), refresh, MonotonicUs(at_ms));
    return {refresh, at_ms};
  }

  void ShowWholeNext() override { whole_next_ = true; }

 protected:
  void NoteShownByClock(const FrameShown& at) override {
    log_.Write(static_cast<uint64_t>(swaps_), at.refresh, MonotonicUs(at.time_ms));
  }

 private:
  // A context on the window's own visual, so the window SDL made needs no remaking.
  bool MakeContext() {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window_, &a)) return false;
    XVisualInfo want{};
    want.visualid = XVisualIDFromVisual(a.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display_, VisualIDMask, &want, &count);
    if (visual == nullptr) return false;
    int use_gl = 0, double_buffered = 0, rgba = 0;
    gl_.get_config(display_, visual, GLX_USE_GL, &use_gl);
    gl_.get_config(display_, visual, GLX_DOUBLEBUFFER, &double_buffered);
    gl_.get_config(display_, visual, GLX_RGBA, &rgba);
    if (use_gl && double_buffered && rgba) {
      context_ = gl_.create_context(display_, visual, nullptr, True);
    }
    XFree(visual);
    return context_ != nullptr && gl_.make_current(display_, window_, context_);
  }

  bool MakeTexture() {
    GLint largest = 0;
    gl_.get_integer(GL_MAX_TEXTURE_SIZE, &largest);
    if (width_ > largest || height_ > largest) return false;
    gl_.gen_textures(1, &texture_);
    gl_.bind_texture(GL_TEXTURE_2D, texture_);
    // Nearest texels: a frame pixel is one screen pixel, never a blend of neighbours.
    gl_.tex_parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.tex_parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.tex_parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.tex_parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.tex_env(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl_.tex_image(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl_.pixel_store(GL_UNPACK_ALIGNMENT, 4);
    gl_.enable(GL_TEXTURE_2D);
    gl_.disable(GL_DITHER);
    gl_.disable(GL_BLEND);
    gl_.disable(GL_DEPTH_TEST);
    return gl_.get_error() == GL_NO_ERROR;
  }

  // The way the interval was set to one refresh; nullptr when none took it.
  const SwapControl* SetSwapInterval(std::string_view extensions) {
    for (const SwapControl& c : kSwapControls) {
      if (Lists(extensions, c.extension) && c.set(gl_, display_, window_, 1)) return &c;
    }
    return nullptr;
  }

  // Some drivers take the interval and swap at once all the same (a software rasteriser that
  // copies each frame to the window as it comes). Without a counter, a swap at one refresh must
  // take half a period more than one at none: the shortest swaps are compared, which a busy
  // machine's stalls do not lengthen. Where no interval of none is taken, the driver is
  // believed.
  bool SwapsWaitForRefresh(const SwapControl& control, double period_ms) {
    if (counter_) return SwapsTakeARefreshEach();
    if (!control.set(gl_, display_, window_, 0)) return control.set(gl_, display_, window_, 1);
    const double free_ms = ShortestSwapMs();
    if (!control.set(gl_, display_, window_, 1)) return false;
    return ShortestSwapMs() - free_ms >= period_ms / 2;
  }

  // Where the driver counts refreshes it says so itself, however busy the machine: no two swaps
  // at an interval of one are shown at one refresh.
  bool SwapsTakeARefreshEach() {
    int64_t last = -1;
    for (int i = 0; i < kTimedSwaps; ++i) {
      gl_.clear_color(0, 0, 0, 1);
      gl_.clear(GL_COLOR_BUFFER_BIT);
      swaps_ = gl_.swap_buffers_msc(display_, window_, 0, 0, 0);
      int64_t ust = 0, msc = 0, sbc = 0;
      if (!gl_.wait_for_sbc(display_, window_, swaps_, &ust, &msc, &sbc) || msc <= last) {
        return false;
      }
      last = msc;
    }
    return true;
  }

  // The shortest of kTimedSwaps swaps of a black window, after those a driver may queue.
  double ShortestSwapMs() {
    double shortest = 1e9;
    for (int i = 0; i < kTimedSwaps; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      gl_.clear_color(0, 0, 0, 1);
      gl_.clear(GL_COLOR_BUFFER_BIT);
      gl_.swap_buffers(display_, window_);
      ++swaps_;
      gl_.finish();
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - begin;
      if (i >= kSwapsQueued) shortest = std::min(shortest, took.count());
    }
    return shortest;
  }

  // Locked only where the interval is set and holds and the period is known, from the driver's
  // counter or else the monitor's mode: counting by time needs the period.
  RefreshRate RateOf(const SwapControl* control) {
    int32_t numerator = 0, denominator = 0;
    double hz = 0;
    if (counter_ && gl_.get_msc_rate != nullptr &&
        gl_.get_msc_rate(display_, window_, &numerator, &denominator) && denominator > 0) {
      hz = static_cast<double>(numerator) / denominator;
    }
    if (hz <= 0) hz = ModeHzUnder(sdl_window_);
    if (control == nullptr || hz <= 0) return {hz, false, "GL, no swap control"};
    if (!SwapsWaitForRefresh(*control, 1000.0 / hz)) {
      return {hz, false, "GL, swap control not kept"};
    }
    return {hz, true, counter_ ? "GL swap control, OML counter" : "GL swap control"};
  }

  // Converts the changed rectangles (all of the frame the first time, after an exposure or when
  // nothing says what changed) and uploads them into the texture.
  void Upload(const Surface& frame, const DacPalette& dac, const std::vector<FrameRect>& changed) {
    const std::vector<SDL_Rect> areas =
        AreasToShow(frame, changed, std::exchange(whole_next_, false));
    const ColourTable colours = ColoursOf(dac, format_.get());
    for (const SDL_Rect& area : areas) {
      const SDL_Rect whole{0, 0, width_, height_};
      SDL_Rect r;
      if (!SDL_IntersectRect(&area, &whole, &r)) continue;
      staging_.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
      const PixelTarget target{reinterpret_cast<uint8_t*>(staging_.data()), r.w * 4, 4, r.w, r.h};
      PutFrame(frame, colours, r, {-r.x, -r.y}, target);
      gl_.tex_sub_image(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        staging_.data());
    }
  }

  // The whole window each swap (what the back buffer held before is undefined): black, and the
  // texture on a quad whose texels fall on pixel centres, top row first.
  void Draw(SDL_Point origin) {
    int out_w = width_, out_h = height_;
    SDL_GetWindowSizeInPixels(sdl_window_, &out_w, &out_h);
    gl_.viewport(0, 0, out_w, out_h);
    gl_.matrix_mode(GL_PROJECTION);
    gl_.load_identity();
    gl_.ortho(0, out_w, out_h, 0, -1, 1);
    gl_.matrix_mode(GL_MODELVIEW);
    gl_.load_identity();
    gl_.clear_color(0, 0, 0, 1);
    gl_.clear(GL_COLOR_BUFFER_BIT);
    const int x0 = origin.x, y0 = origin.y, x1 = origin.x + width_, y1 = origin.y + height_;
    gl_.begin(GL_QUADS);
    gl_.tex_coord(0, 0);
    gl_.vertex(x0, y0);
    gl_.tex_coord(1, 0);
    gl_.vertex(x1, y0);
    gl_.tex_coord(1, 1);
    gl_.vertex(x1, y1);
    gl_.tex_coord(0, 1);
    gl_.vertex(x0, y1);
    gl_.end();
  }

  double NowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     clock_start_)
        .count();
  }
  // The driver's times are CLOCK_MONOTONIC microseconds, which steady_clock counts on Linux.
  double HostMs(int64_t ust) const {
    const std::chrono::steady_clock::time_point at{std::chrono::microseconds(ust)};
    return std::chrono::duration<double, std::milli>(at - clock_start_).count();
  }

  uint64_t MonotonicUs(double host_ms) const {
    const auto at = clock_start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double, std::milli>(host_ms));
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
  }

  Gl gl_;
  Display* display_;
  SDL_Window* sdl_window_;
  Window window_;
  int width_;
  int height_;
  std::chrono::steady_clock::time_point clock_start_;
  FrameLog log_;
  GLXContext context_ = nullptr;
  GLuint texture_ = 0;
  PixelFormat format_;
  std::vector<uint32_t> staging_;
  RefreshRate rate_;
  bool counter_ = false;
  // Swaps made, the frame submitted last's among them: its serial in the frame log. Where the
  // driver counts swaps, its own count.
  int64_t swaps_ = 0;
  bool shown_any_ = false;
  bool whole_next_ = true;
  uint64_t last_refresh_ = 0;
  double last_ms_ = 0;
};

}  // namespace

std::unique_ptr<PresentPath> OpenGlSwapPath(const PresentPath::Options& o) {
  Display* sdl_display = DisplayOf(o.window);
  if (sdl_display == nullptr) return nullptr;
  // A connection of the path's own: the context and its swaps never meet SDL's event reading.
  Display* display = XOpenDisplay(DisplayString(sdl_display));
  if (display == nullptr) return nullptr;
  auto path = std::make_unique<GlPath>(display, o);
  if (!path->Prepare()) return nullptr;
  return path;
}

uint64_t RefreshByTime(uint64_t last, double last_ms, double now_ms, double period_ms) {
  const double periods = period_ms > 0 ? std::round((now_ms - last_ms) / period_ms) : 1;
  return last + static_cast<uint64_t>(std::max(1.0, periods));
}

}  // namespace rastex::sdl::x11
