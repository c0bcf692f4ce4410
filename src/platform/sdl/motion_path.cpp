#include "platform/sdl/motion_path.h"

#include <cstdlib>
#include <string_view>

#include "platform/desktop/frame_log.h"
#include "platform/sdl/gl_swap_path.h"
#include "platform/sdl/messages.h"

namespace rastex::sdl::x11 {
namespace {

struct MotionPathKind {
  std::string_view name;
  std::unique_ptr<PresentPath> (*open)(const PresentPath::Options&);  // nullptr: the clock
};

// In the order tried. The Present extension needs no GL context (whose software rasteriser maps
// tens of megabytes and starts a thread per core) and tells exactly when each frame was shown.
constexpr MotionPathKind kMotionPaths[] = {
    {"present", &PresentPath::Open},
    {"gl", &OpenGlSwapPath},
    {"clock", nullptr},
};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::unique_ptr<PresentPath> OpenMotionPath(SDL_Window* window, int width, int height,
                                            std::chrono::steady_clock::time_point clock_start,
                                            Language language, std::string* warning) {
  const PresentPath::Options options{window, width, height, clock_start,
                                     FrameLog::PathFromEnvironment()};
  const std::string asked = Environment("RASTEX_PRESENT");
  for (const MotionPathKind& kind : kMotionPaths) {
    if (kind.name == asked) return kind.open != nullptr ? kind.open(options) : nullptr;
  }
  if (!asked.empty()) {
    *warning = FillIn(Tr(language, "RASTEX_PRESENT={} nennt keinen Weg (present, gl, clock)"),
                      {Quoted(asked)});
  }
  for (const MotionPathKind& kind : kMotionPaths) {
    if (kind.open == nullptr) continue;
    if (std::unique_ptr<PresentPath> path = kind.open(options)) return path;
  }
  return nullptr;
}

}  // namespace rastex::sdl::x11
