#include "platform/sdl/presenter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/messages.h"

namespace rastex::sdl {
namespace {

SDL_Rect WholeFrame(const Surface& frame) { return {0, 0, frame.width(), frame.height()}; }

// The frame centred in an output of `out_w` x `out_h`.
SDL_Point CentredOrigin(int out_w, int out_h, int frame_w, int frame_h) {
  return {(out_w - frame_w) / 2, (out_h - frame_h) / 2};
}

class WindowSurfacePresenter : public Presenter {
 public:
  WindowSurfacePresenter(SDL_Window* window, int width, int height)
      : window_(window), width_(width), height_(height) {}

  bool Present(const FrameToShow& f) override {
    SDL_ShowCursor(f.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
    Show(f);
    return true;
  }

  void Redraw(const FrameToShow* last) override {
    if (last != nullptr) Show(*last);
  }

  SDL_Point OutputSize() const override {
    SDL_Point size{width_, height_};
    SDL_GetWindowSizeInPixels(window_, &size.x, &size.y);
    return size;
  }

 private:
  // Only the frame's own rectangles travel to the X server; the server paints the black around
  // it.
  void Show(const FrameToShow& f) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (screen == nullptr) return;
    if (screen != prefaulted_) PrefaultFrameRows(screen);
    const ColourTable colours = ColoursOf(f.dac, screen->format);
    const SDL_Point origin = CentredOrigin(screen->w, screen->h, width_, height_);
    const PixelTarget target{static_cast<uint8_t*>(screen->pixels), screen->pitch,
                             screen->format->BytesPerPixel, screen->w, screen->h};
    const std::vector<SDL_Rect> areas = AreasToShow(f.frame, f.changed);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    std::vector<SDL_Rect> written;
    for (const SDL_Rect& area : areas) {
      const SDL_Rect r = PutFrame(f.frame, colours, area, origin, target);
      if (!SDL_RectEmpty(&r)) written.push_back(r);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (!written.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, written.data(), static_cast<int>(written.size()));
    }
  }

  // A new window surface is fresh shared memory: the first write to each page would fault on
  // its own, a few microseconds each, milliseconds before the first frame. The rows the frame
  // covers are made present in one call instead.
  void PrefaultFrameRows(SDL_Surface* screen) {
    prefaulted_ = screen;
#ifdef MADV_POPULATE_WRITE
    const int top = std::max(0, (screen->h - height_) / 2);
    const int rows = std::min(height_, screen->h - top);
    if (rows <= 0) return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(screen->pixels) +
                       static_cast<uintptr_t>(top) * static_cast<uintptr_t>(screen->pitch);
    const uintptr_t end =
        begin + static_cast<uintptr_t>(rows) * static_cast<uintptr_t>(screen->pitch);
    const uintptr_t first = begin & ~(page - 1);
    // Older kernels refuse the advice; the pages then fault as they are written.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
  }

  SDL_Window* window_;
  int width_;
  int height_;
  SDL_Surface* prefaulted_ = nullptr;  // the window surface whose frame rows are present
};

class RendererPresenter : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture, SDL_PixelFormat* format,
                    int width, int height)
      : renderer_(renderer), texture_(texture), format_(format), width_(width), height_(height) {}

  ~RendererPresenter() override {
    SDL_FreeFormat(format_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  bool Present(const FrameToShow& f) override {
    if (!FillTexture(f)) return false;
    filled_ = true;
    SDL_ShowCursor(f.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
    Redraw(&f);
    return true;
  }

  // The texture holds the last frame already.
  void Redraw(const FrameToShow*) override {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (filled_) {
      const SDL_Point out = OutputSize();
      const SDL_Point at = CentredOrigin(out.x, out.y, width_, height_);
      const SDL_Rect dst{at.x, at.y, width_, height_};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
  }

  SDL_Point OutputSize() const override {
    SDL_Point size{width_, height_};
    SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
    return size;
  }

 private:
  bool FillTexture(const FrameToShow& f) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    const PixelTarget target{static_cast<uint8_t*>(pixels), pitch, 4, width_, height_};
    PutFrame(f.frame, ColoursOf(f.dac, format_), WholeFrame(f.frame), {0, 0}, target);
    SDL_UnlockTexture(texture_);
    return true;
  }

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_PixelFormat* format_;
  int width_;
  int height_;
  bool filled_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowSurfacePresenter(SDL_Window* window, int width, int height) {
  return std::make_unique<WindowSurfacePresenter>(window, width, height);
}

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, int width, int height,
                                                 bool accelerated, std::string* error) {
  SDL_Renderer* renderer = nullptr;
  if (accelerated) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  // Without OpenGL each try at it remakes the window, almost half a second every time:
  // draw in software straight into the window.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    if (error) *error = "kein Zeichenwerkzeug: " + Quoted(SDL_GetError());
    return nullptr;
  }
  constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
  SDL_PixelFormat* format = texture != nullptr ? SDL_AllocFormat(kFormat) : nullptr;
  if (format == nullptr) {
    if (error) *error = "kein Bildpuffer: " + Quoted(SDL_GetError());
    if (texture != nullptr) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<RendererPresenter>(renderer, texture, format, width, height);
}

std::vector<SDL_Rect> AreasToShow(const Surface& frame, std::span<const FrameRect> changed,
                                  bool whole) {
  if (changed.empty() || whole) return {WholeFrame(frame)};
  std::vector<SDL_Rect> areas;
  for (const FrameRect& r : changed)
    areas.push_back({r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1});
  return areas;
}

ColourTable ColoursOf(const DacPalette& dac, const SDL_PixelFormat* format) {
  ColourTable colour{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = dac.Entry(i);
    colour[i] = SDL_MapRGB(format, dac.To8Bit(e[0]), dac.To8Bit(e[1]), dac.To8Bit(e[2]));
  }
  return colour;
}

SDL_Rect PutFrame(const Surface& frame, const ColourTable& colours, SDL_Rect area, SDL_Point origin,
                  const PixelTarget& target) {
  const int x0 = std::max({0, area.x, -origin.x});
  const int x1 = std::min({frame.width(), area.x + area.w, target.width - origin.x});
  const int y0 = std::max({0, area.y, -origin.y});
  const int y1 = std::min({frame.height(), area.y + area.h, target.height - origin.y});
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  const int bytes = target.bytes_per_pixel;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = frame.Row(y);
    uint8_t* row = target.pixels + static_cast<ptrdiff_t>(origin.y + y) * target.pitch +
                   static_cast<ptrdiff_t>(origin.x) * bytes;
    if (bytes == 4) {
      auto* dst = reinterpret_cast<uint32_t*>(row);
      for (int x = x0; x < x1; ++x) dst[x] = colours[src[x]];
    } else {
      for (int x = x0; x < x1; ++x) std::memcpy(row + x * bytes, &colours[src[x]], bytes);
    }
  }
  return {origin.x + x0, origin.y + y0, x1 - x0, y1 - y0};
}

// The X server takes a frame from shared memory at the cost of one copy: that needs no GL
// context, whose software rasteriser alone would map some 55 MB and start a thread per core.
// Wayland and the console have no window surface of their own in SDL: there, and where
// SDL_RENDER_DRIVER asks for a GL driver (vsync on an X server without a compositor), the
// frame goes through the accelerated renderer.
bool DrawsIntoWindowSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  return asked == nullptr || *asked == 0 || std::strcmp(asked, "software") == 0;
}

}  // namespace rastex::sdl
