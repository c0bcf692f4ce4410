// Frames locked to the display's refresh through OpenGL's swap control, for X servers without
// the Present extension: the frame is a texture of its own size, only the changed rectangles are
// converted and uploaded, and each swap draws it 1:1 (nearest texels, no scaling) centred on
// black with a swap interval of one refresh.
//
// Which refresh a frame was shown at comes from the driver's refresh counter where it offers one
// (GLX_OML_sync_control); else from the time the swap took, in whole refresh periods. Where the
// driver offers no swap control the frames still go through GL, but the rate says it is not
// locked and the host paces them by its clock.
//
// libGL is opened when the path is: still screens never load it, its software rasteriser's
// memory or its threads.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sdl/present_extension.h"

namespace rastex::sdl::x11 {

// nullptr when the window is not on X, libGL or GLX is missing, or the window's visual cannot be
// drawn with GL.
std::unique_ptr<PresentPath> OpenGlSwapPath(const PresentPath::Options& options);

// The refresh a swap that returned at `now_ms` was shown at, the swap before it having returned
// at `last_ms` and been shown at `last`: whole periods since, one at least (a swap locked to the
// refresh never shows two frames at one refresh). Counted from the frame before, not from the
// first, so a display whose rate differs slightly from the one named does not drift into a miss.
uint64_t RefreshByTime(uint64_t last, double last_ms, double now_ms, double period_ms);

}  // namespace rastex::sdl::x11
