// How a frame reaches the window. The frame is 8-bit indices with a DAC palette; each presenter
// turns it into the window's pixels with the one conversion below and shows it 1:1, centred on
// black. Two ways exist: straight into SDL's window surface (the X server's shared memory, no
// GL context), and through an SDL renderer (Wayland, the console, a GL driver asked for).
//
// A presenter that knows when the screen showed a frame (one that presents at a target refresh
// and hears back) reports that through TakeFeedback; the host asks after each present.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"

namespace rastex::sdl {

struct FrameToShow {
  const Surface& frame;
  const DacPalette& dac;
  bool cursor_visible = false;
  // The parts of the frame that differ from the frame presented before; empty when that is not
  // known, and then all of it is shown.
  std::span<const FrameRect> changed = {};
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows `f` (of the size the presenter was made for). False when it could not take the frame;
  // nothing changed on screen then.
  virtual bool Present(const FrameToShow& f) = 0;
  // Shows the screen again after an exposure or a change of the window's size: `last` (what was
  // presented last, nullptr when nothing yet) centred on black.
  virtual void Redraw(const FrameToShow* last) = 0;
  // The size of what the window shows, in device pixels.
  virtual SDL_Point OutputSize() const = 0;
  // When the frames presented since the last call were shown, oldest first. Presenters that
  // never learn it say nothing.
  virtual std::vector<FrameShown> TakeFeedback() { return {}; }
};

// Whether the frame goes into SDL's window surface (else through the renderer): on X11, unless
// SDL_RENDER_DRIVER asks for a GL driver.
bool DrawsIntoWindowSurface();

// The window surface; `window` must outlive the presenter.
std::unique_ptr<Presenter> MakeWindowSurfacePresenter(SDL_Window* window, int width, int height);
// An SDL renderer with a streaming texture of the frame's size: accelerated with vsync when
// `accelerated` (the window was made for OpenGL), else software. nullptr with `error` when
// neither the renderer nor its texture can be made.
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, int width, int height,
                                                 bool accelerated, std::string* error);

// --- The conversion every presenter shares ------------------------------------------------------
// The rectangles of `frame` to show: `changed` as SDL's rectangles, or all of the frame when
// `changed` is empty or `whole`.
std::vector<SDL_Rect> AreasToShow(const Surface& frame, std::span<const FrameRect> changed,
                                  bool whole = false);

struct PixelFormatFree {
  void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
};
using PixelFormat = std::unique_ptr<SDL_PixelFormat, PixelFormatFree>;

using ColourTable = std::array<uint32_t, 256>;
// The DAC's 256 colours as pixels of `format` (opaque where it has alpha).
ColourTable ColoursOf(const DacPalette& dac, const SDL_PixelFormat* format);

// Pixels to write into: `bytes_per_pixel` 1 to 4.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int bytes_per_pixel = 4;
  int width = 0;
  int height = 0;
};
// Writes the `area` of `frame` (frame pixels) through `colours` into `target`, the frame's
// top-left corner at `origin` (target pixels, may lie outside); what falls outside the target
// is left out. Returns the target rectangle written (empty when none).
SDL_Rect PutFrame(const Surface& frame, const ColourTable& colours, SDL_Rect area, SDL_Point origin,
                  const PixelTarget& target);

}  // namespace rastex::sdl
