#include "platform/sdl/present_extension.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/desktop/frame_log.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/x11_monitors.h"
#include "platform/sdl/x11_window.h"

// Last: Xlib's macros (None, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xpresent.h>

namespace rastex::sdl::x11 {
namespace {

// A server that has not answered a present within this long is not going to (a window it
// unmapped refreshes at one hertz at best): the frame counts as shown then.
constexpr int kGiveUpMs = 1500;
// Rates that differ by less than this are the same rate, rounded differently.
constexpr double kSameRate = 0.02;

struct Completion {
  uint64_t msc = 0;
  uint64_t ust = 0;
};

// The 8-bit frame as the window's pixels, where the server reads them: shared memory when the
// server offers it for this connection, else memory of ours sent by XPutImage.
class FrameImage {
 public:
  FrameImage(Display* display, Visual* visual, int depth, int width, int height)
      : display_(display) {
    if (XShmQueryExtension(display)) image_ = SharedImage(visual, depth, width, height);
    if (image_ == nullptr) {
      image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
      if (image_ != nullptr) {
        image_->data = static_cast<char*>(
            calloc(static_cast<size_t>(image_->bytes_per_line), static_cast<size_t>(height)));
      }
    }
  }
  ~FrameImage() {
    if (image_ == nullptr) return;
    if (shared_) {
      XShmDetach(display_, &shm_);
      XSync(display_, False);
      shmdt(shm_.shmaddr);
      image_->data = nullptr;
    }
    XDestroyImage(image_);
  }
  FrameImage(const FrameImage&) = delete;
  FrameImage& operator=(const FrameImage&) = delete;

  bool ok() const { return image_ != nullptr && image_->data != nullptr; }
  PixelTarget Target() const {
    return {reinterpret_cast<uint8_t*>(image_->data), image_->bytes_per_line,
            image_->bits_per_pixel / 8, image_->width, image_->height};
  }
  void Send(Drawable pixmap, GC gc, const SDL_Rect& r) {
    if (shared_) {
      XShmPutImage(display_, pixmap, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                   static_cast<unsigned>(r.h), False);
    } else {
      XPutImage(display_, pixmap, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                static_cast<unsigned>(r.h));
    }
  }

 private:
  // The server refuses to attach the segment when it runs on another machine; that error is
  // caught here, where it is expected, and the image falls back to XPutImage.
  static int NoteAttachError(Display*, XErrorEvent*) {
    attach_failed_ = true;
    return 0;
  }
  XImage* SharedImage(Visual* visual, int depth, int width, int height) {
    XImage* image =
        XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return nullptr;
    shm_.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (memory == reinterpret_cast<void*>(-1)) {
      if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      return nullptr;
    }
    shm_.shmaddr = image->data = static_cast<char*>(memory);
    shm_.readOnly = False;
    attach_failed_ = false;
    XSync(display_, False);
    const auto previous = XSetErrorHandler(NoteAttachError);
    XShmAttach(display_, &shm_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // Marked for removal now, the segment goes with the last process attached to it.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (attach_failed_) {
      shmdt(memory);
      image->data = nullptr;
      XDestroyImage(image);
      return nullptr;
    }
    shared_ = true;
    return image;
  }

  static inline bool attach_failed_ = false;
  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
};

class XPresentPath : public PresentPath {
 public:
  XPresentPath(Display* display, SDL_Window* window, int opcode, const Options& o)
      : display_(display),
        sdl_display_(DisplayOf(window)),
        sdl_window_(window),
        window_(XWindowOf(window)),
        opcode_(opcode),
        clock_start_(o.clock_start),
        log_(o.frame_log) {}
  ~XPresentPath() override {
    image_.reset();
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (pixmap_ != 0) XFreePixmap(display_, pixmap_);
    XCloseDisplay(display_);
  }

  bool Prepare(int width, int height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window_, &a)) return false;
    image_ = std::make_unique<FrameImage>(display_, a.visual, a.depth, width, height);
    if (!image_->ok() || image_->Target().bytes_per_pixel != 4) return false;
    const Uint32 format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(a.visual->red_mask),
                                                     static_cast<Uint32>(a.visual->green_mask),
                                                     static_cast<Uint32>(a.visual->blue_mask), 0);
    format_.reset(SDL_AllocFormat(format));
    if (format_ == nullptr) return false;
    pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), static_cast<unsigned>(a.depth));
    gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
    XPresentSelectInput(display_, window_, PresentCompleteNotifyMask);
    XSync(display_, False);
    return true;
  }

  RefreshRate Rate() override {
    if (!rate_) {
      rate_ = MeasureRate();
      log_.WriteRate(*rate_);
    }
    return *rate_;
  }

  void Submit(const Surface& frame, const DacPalette& dac, const std::vector<FrameRect>& changed,
              SDL_Point origin) override {
    const std::vector<SDL_Rect> areas = Upload(frame, dac, changed);
    serial_shown_ = ++serial_;
    target_ = shown_any_ ? last_msc_ + 1 : 0;
    std::vector<XRectangle> update;
    for (const SDL_Rect& r : areas) {
      update.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                        static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)});
    }
    const XserverRegion region =
        XFixesCreateRegion(display_, update.data(), static_cast<int>(update.size()));
    XPresentPixmap(display_, window_, pixmap_, serial_shown_, 0, region, origin.x, origin.y, 0, 0,
                   0, PresentOptionCopy, target_, 0, 0, nullptr, 0);
    XFixesDestroyRegion(display_, region);
    XSync(display_, False);
  }

  FrameShown AwaitShown(const std::function<bool()>& stop) override {
    const std::optional<Completion> done = AwaitCompletion(serial_shown_, stop);
    // Unanswered, the frame counts as shown at the refresh asked for.
    const Completion c = done ? *done : Completion{target_, last_ust_};
    shown_any_ = true;
    last_msc_ = c.msc;
    last_ust_ = c.ust;
    if (done) log_.Write(serial_shown_, c.msc, c.ust);
    return {c.msc, HostMs(c.ust)};
  }

  void ShowWholeNext() override { whole_next_ = true; }

 private:
  // Converts and sends the changed rectangles (all of the frame the first time, after an
  // exposure or when nothing says what changed) into the pixmap; returns them, clipped.
  std::vector<SDL_Rect> Upload(const Surface& frame, const DacPalette& dac,
                               const std::vector<FrameRect>& changed) {
    const std::vector<SDL_Rect> areas =
        AreasToShow(frame, changed, std::exchange(whole_next_, false));
    const ColourTable colours = ColoursOf(dac, format_.get());
    std::vector<SDL_Rect> written;
    for (const SDL_Rect& area : areas) {
      const SDL_Rect r = PutFrame(frame, colours, area, {0, 0}, image_->Target());
      if (SDL_RectEmpty(&r)) continue;
      image_->Send(pixmap_, gc_, r);
      written.push_back(r);
    }
    return written;
  }

  // The rate RandR's mode gives, checked against the spacing of a few refreshes as the server
  // counts them; where the two disagree the server's own count is what frames lock to. The
  // current refresh comes with the time it is asked at, not that of its start: the spacing is
  // taken between two refreshes waited for.
  RefreshRate MeasureRate() {
    constexpr uint64_t kRefreshesMeasured = 4;
    const double mode_hz = ModeHzUnder(sdl_window_);
    const std::optional<Completion> now = AwaitMsc(0);
    const std::optional<Completion> a = now ? AwaitMsc(now->msc + 1) : std::nullopt;
    const std::optional<Completion> b = a ? AwaitMsc(a->msc + kRefreshesMeasured) : std::nullopt;
    double measured = 0;
    if (b && b->msc > a->msc && b->ust > a->ust) {
      measured = static_cast<double>(b->msc - a->msc) * 1e6 / static_cast<double>(b->ust - a->ust);
    }
    if (mode_hz > 0 && (measured <= 0 || std::abs(mode_hz - measured) < kSameRate * mode_hz)) {
      return {mode_hz, true, "X Present, RandR mode"};
    }
    if (measured > 0) return {measured, true, "X Present, measured refreshes"};
    return {0, true, "X Present"};
  }

  std::optional<Completion> AwaitMsc(uint64_t target) {
    const uint32_t serial = ++serial_;
    XPresentNotifyMSC(display_, window_, serial, target, 0, 0);
    XFlush(display_);
    return AwaitCompletion(serial, [] { return false; });
  }

  // Blocks in poll() on both connections: ours for the completion, SDL's so its input is read
  // as it comes.
  std::optional<Completion> AwaitCompletion(uint32_t serial, const std::function<bool()>& stop) {
    int waited_ms = 0;
    while (true) {
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (const std::optional<Completion> c = CompletionOf(e, serial)) return c;
      }
      if (stop()) return std::nullopt;
      if (waited_ms >= kGiveUpMs) return std::nullopt;
      if (sdl_display_ != nullptr && XPending(sdl_display_) > 0) {
        SDL_PumpEvents();
        continue;
      }
      pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {-1, POLLIN, 0}};
      if (sdl_display_ != nullptr) fds[1].fd = ConnectionNumber(sdl_display_);
      constexpr int kSliceMs = 100;
      if (poll(fds, 2, kSliceMs) == 0) waited_ms += kSliceMs;
      if (fds[1].revents != 0) SDL_PumpEvents();
    }
  }

  std::optional<Completion> CompletionOf(XEvent& e, uint32_t serial) {
    if (e.type != GenericEvent || e.xcookie.extension != opcode_) return std::nullopt;
    if (!XGetEventData(display_, &e.xcookie)) return std::nullopt;
    std::optional<Completion> out;
    if (e.xcookie.evtype == PresentCompleteNotify) {
      const auto* c = static_cast<const XPresentCompleteNotifyEvent*>(e.xcookie.data);
      if (c->serial_number == serial) out = Completion{c->msc, c->ust};
    }
    XFreeEventData(display_, &e.xcookie);
    return out;
  }

  double HostMs(uint64_t ust) const {
    const std::chrono::steady_clock::time_point at{std::chrono::microseconds(ust)};
    return std::chrono::duration<double, std::milli>(at - clock_start_).count();
  }

  Display* display_;
  Display* sdl_display_;
  SDL_Window* sdl_window_;
  Window window_;
  int opcode_;
  std::chrono::steady_clock::time_point clock_start_;
  FrameLog log_;
  std::unique_ptr<FrameImage> image_;
  PixelFormat format_;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  std::optional<RefreshRate> rate_;
  uint32_t serial_ = 0;
  uint32_t serial_shown_ = 0;  // of the frame submitted last
  uint64_t target_ = 0;        // the refresh it was asked for
  bool shown_any_ = false;
  bool whole_next_ = true;
  uint64_t last_msc_ = 0;
  uint64_t last_ust_ = 0;
};

}  // namespace

std::unique_ptr<PresentPath> PresentPath::Open(const Options& o) {
  Display* sdl_display = DisplayOf(o.window);
  if (sdl_display == nullptr) return nullptr;
  Display* display = XOpenDisplay(DisplayString(sdl_display));
  if (display == nullptr) return nullptr;
  int opcode = 0, event = 0, error = 0;
  if (!XPresentQueryExtension(display, &opcode, &event, &error)) {
    XCloseDisplay(display);
    return nullptr;
  }
  auto path = std::make_unique<XPresentPath>(display, o.window, opcode, o);
  if (!path->Prepare(o.width, o.height)) return nullptr;
  return path;
}

}  // namespace rastex::sdl::x11
