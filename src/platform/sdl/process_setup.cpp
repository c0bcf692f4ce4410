#include "platform/sdl/process_setup.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace rastex::sdl {
namespace {

// Frame-sized buffers come and go with every change of resolution. The C library's moving
// mmap threshold would keep them on the heap after the first is freed, where the freed ones
// stay resident; a fixed threshold maps each and gives it back when it goes.
void KeepFrameBuffersFromPilingUp() {
#ifdef __GLIBC__
  constexpr int kMapFromBytes = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMapFromBytes);
#endif
}

// SDL asks the session bus for the screen saver and input methods. Where there is none, the
// D-Bus library would start one of its own (dbus-launch): a fork at every start, and a bus
// left running behind us that no screen saver or input method listens on. An address it
// cannot use makes it give up at once; the X screen saver is still held off through X.
void LeaveTheSessionBusAloneWhereThereIsNone() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != 0) return;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir != nullptr && *runtime_dir != 0) {
    struct stat bus {};
    if (stat((std::string(runtime_dir) + "/bus").c_str(), &bus) == 0) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void SetSdlHints() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
  // A window surface is then the window system's own (X11: shared memory), never a texture of
  // a GL context made behind our back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

// No timer subsystem: it would start a thread for timers the host never sets.
ProcessSetup::ProcessSetup() {
  KeepFrameBuffersFromPilingUp();
  LeaveTheSessionBusAloneWhereThereIsNone();
  SetSdlHints();
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
  }
}

ProcessSetup::~ProcessSetup() { SDL_Quit(); }

bool HostComposesItself() {
  const char* modifiers = std::getenv("XMODIFIERS");
  if (modifiers != nullptr && *modifiers != 0 && std::strstr(modifiers, "@im=none") == nullptr) {
    return false;
  }
  for (const char* name : {"SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE"}) {
    const char* module = std::getenv(name);
    if (module == nullptr) continue;
    if (std::strstr(module, "ibus") != nullptr || std::strstr(module, "fcitx") != nullptr) {
      return false;
    }
  }
  return true;
}

ComposeTableHiddenFromXlib::ComposeTableHiddenFromXlib(bool compose_here) : hidden_(compose_here) {
  if (!hidden_) return;
  if (const char* file = std::getenv("XCOMPOSEFILE")) before_ = file;
  setenv("XCOMPOSEFILE", "/dev/null", 1);
}

ComposeTableHiddenFromXlib::~ComposeTableHiddenFromXlib() {
  if (!hidden_) return;
  if (before_) {
    setenv("XCOMPOSEFILE", before_->c_str(), 1);
  } else {
    unsetenv("XCOMPOSEFILE");
  }
}

}  // namespace rastex::sdl
