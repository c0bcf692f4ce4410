// A GL driver of the tests' own, found as libGL.so.1 before the system's through
// LD_LIBRARY_PATH: the system's GL draws and copies every frame, and this one adds what the
// system's software GL lacks, a swap interval that is kept and a refresh counter. Its refreshes
// come from the clock at $FAKE_GL_HZ; with $FAKE_GL_OML=1 it offers GLX_OML_sync_control too.
// Every swap at an interval of one waits for the next refresh, every 37th for the third after it
// (refreshes missed, as a busy driver misses them); each swap is written to $FAKE_GL_LOG as
// "swap refresh" a line.
#include <GL/glx.h>
#include <GL/glxext.h>
#include <dlfcn.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kMissEvery = 37;
constexpr int64_t kRefreshesMissed = 2;

int64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The driver's state: one window, one thread, as the program under test has.
struct Driver {
  Driver() {
    const char* hz = std::getenv("FAKE_GL_HZ");
    period_us = 1e6 / (hz != nullptr ? std::atof(hz) : 60.0);
    oml = std::getenv("FAKE_GL_OML") != nullptr && std::string(std::getenv("FAKE_GL_OML")) == "1";
    if (const char* path = std::getenv("FAKE_GL_LOG")) log = std::fopen(path, "w");
  }
  double period_us = 0;
  bool oml = false;
  std::FILE* log = nullptr;
  int interval = 0;
  int64_t swaps = 0;
  int64_t msc = 0;
  int64_t ust = 0;
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

// Sleeps until refresh `n` (counted from the clock's zero) and makes it the last one.
void ShowAt(Driver& d, int64_t n) {
  const auto at = static_cast<int64_t>(static_cast<double>(n) * d.period_us);
  for (int64_t now = NowUs(); now < at; now = NowUs()) {
    const int64_t wait = at - now;
    const timespec t{static_cast<time_t>(wait / 1'000'000),
                     static_cast<long>(wait % 1'000'000) * 1000};
    nanosleep(&t, nullptr);
  }
  d.msc = n;
  d.ust = at;
}

void FakeSwapIntervalEXT(Display*, GLXDrawable, int interval) { TheDriver().interval = interval; }

void FakeQueryDrawable(Display* display, GLXDrawable drawable, int attribute, unsigned int* value) {
  if (attribute == GLX_SWAP_INTERVAL_EXT) {
    *value = static_cast<unsigned int>(TheDriver().interval);
    return;
  }
  Next<decltype(&glXQueryDrawable)>("glXQueryDrawable")(display, drawable, attribute, value);
}

int64_t FakeSwapBuffersMscOML(Display* display, GLXDrawable drawable, int64_t, int64_t, int64_t) {
  glXSwapBuffers(display, drawable);
  return TheDriver().swaps;
}

Bool FakeWaitForSbcOML(Display*, GLXDrawable, int64_t target, int64_t* ust, int64_t* msc,
                       int64_t* sbc) {
  const Driver& d = TheDriver();
  if (target > d.swaps) return False;
  *ust = d.ust;
  *msc = d.msc;
  *sbc = d.swaps;
  return True;
}

Bool FakeGetMscRateOML(Display*, GLXDrawable, int32_t* numerator, int32_t* denominator) {
  *numerator = static_cast<int32_t>(1e9 / TheDriver().period_us);
  *denominator = 1000;
  return True;
}

struct Fake {
  const char* name;
  void (*function)();
};

const Fake kFakes[] = {
    {"glXSwapIntervalEXT", reinterpret_cast<void (*)()>(&FakeSwapIntervalEXT)},
    {"glXQueryDrawable", reinterpret_cast<void (*)()>(&FakeQueryDrawable)},
    {"glXSwapBuffersMscOML", reinterpret_cast<void (*)()>(&FakeSwapBuffersMscOML)},
    {"glXWaitForSbcOML", reinterpret_cast<void (*)()>(&FakeWaitForSbcOML)},
    {"glXGetMscRateOML", reinterpret_cast<void (*)()>(&FakeGetMscRateOML)},
};

}  // namespace

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  Next<decltype(&glXSwapBuffers)>("glXSwapBuffers")(display, drawable);
  Driver& d = TheDriver();
  ++d.swaps;
  const auto now = static_cast<int64_t>(static_cast<double>(NowUs()) / d.period_us);
  ShowAt(d, d.interval > 0 ? now + 1 + (d.swaps % kMissEvery == 0 ? kRefreshesMissed : 0) : now);
  if (d.log != nullptr) {
    std::fprintf(d.log, "%lld %lld\n", static_cast<long long>(d.swaps),
                 static_cast<long long>(d.msc));
    std::fflush(d.log);
  }
}

const char* glXQueryExtensionsString(Display* display, int screen) {
  static std::string listed;
  listed = Next<decltype(&glXQueryExtensionsString)>("glXQueryExtensionsString")(display, screen);
  listed += " GLX_EXT_swap_control";
  if (TheDriver().oml) listed += " GLX_OML_sync_control";
  return listed.c_str();
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  for (const Fake& f : kFakes) {
    if (std::strcmp(reinterpret_cast<const char*>(name), f.name) == 0) return f.function;
  }
  return Next<decltype(&glXGetProcAddressARB)>("glXGetProcAddressARB")(name);
}

}  // extern "C"
