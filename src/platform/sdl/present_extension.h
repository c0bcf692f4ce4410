// Frames locked to the display's refresh through the X Present extension: the frame is kept in a
// pixmap of the window's depth (filled from shared memory where the server offers it), only the
// changed rectangles are converted and sent, and the pixmap is presented at the refresh after
// the one the last frame was shown at. The server's completion event tells at which refresh and
// when the frame was shown.
//
// The extension is spoken over a connection of its own: SDL reads every event of its connection
// and would swallow the completion events.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/video/surface.h"

namespace rastex::sdl::x11 {

// A way for motion frames to an X window; Open gives the Present extension's, OpenGlSwapPath
// (gl_swap_path.h) GL's.
class PresentPath {
 public:
  struct Options {
    SDL_Window* window = nullptr;
    int width = 0;  // of the frame
    int height = 0;
    // The host's clock starts here (Host::NowMs is the time since). The server's times are
    // CLOCK_MONOTONIC microseconds, which steady_clock counts on Linux.
    std::chrono::steady_clock::time_point clock_start;
    // Where the rate and every shown frame are written down (FrameLog); empty: nowhere. For
    // checks that count the frames from the X side.
    std::string frame_log;
  };

  // The Present extension's: nullptr when the window is not on X, its server lacks the extension
  // or its visual is not one of 32-bit pixels.
  static std::unique_ptr<PresentPath> Open(const Options& options);
  virtual ~PresentPath() = default;

  // The display's refresh: RandR's current mode of the monitor the window is on, measured
  // against the spacing of the server's refreshes.
  virtual RefreshRate Rate() = 0;

  // Sends `frame` to be shown at the refresh after the last one shown, `origin` the frame's
  // top-left corner in the window; returns once the server has it.
  virtual void Submit(const Surface& frame, const DacPalette& dac,
                      const std::vector<FrameRect>& changed, SDL_Point origin) = 0;
  // Returns when the server says the frame submitted last was shown. While it waits, SDL reads
  // its own connection so no input is lost; `stop` (asked after each read) ends the wait early,
  // as does a server that never answers.
  virtual FrameShown AwaitShown(const std::function<bool()>& stop) = 0;

  // Submit, then AwaitShown; a path not locked to the refresh (Rate().locked false) waits for
  // the next refresh `clock` counts instead, and returns that.
  FrameShown Show(const Surface& frame, const DacPalette& dac,
                  const std::vector<FrameRect>& changed, SDL_Point origin,
                  const std::function<bool()>& stop, const std::function<FrameShown()>& clock) {
    if (!Rate().locked) {
      const FrameShown at = clock();
      Submit(frame, dac, changed, origin);
      NoteShownByClock(at);
      return at;
    }
    Submit(frame, dac, changed, origin);
    return AwaitShown(stop);
  }

  // The window lost what it showed (an exposure, a still frame shown over it): the next frame is
  // shown whole.
  virtual void ShowWholeNext() = 0;

 protected:
  // A frame Show paced by the clock was counted as shown at `at`.
  virtual void NoteShownByClock(const FrameShown& /*at*/) {}
};

}  // namespace rastex::sdl::x11
