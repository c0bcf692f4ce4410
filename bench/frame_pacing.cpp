// How evenly the program's timed screens reach the display through the SDL host, frame by frame:
// the star field's flight (/sol7) and the pump image (F8), each run as the whole program on the
// real host, with what each present costs from the call to the display's answer. Needs a display
// ($DISPLAY); bench/side_by_side.py runs it on its own virtual X server. Prints one line a figure:
//
//   star field 640x480: 49 periods, mean 63.00 ms, sd 0.05, worst ±0.2 from the median 63.00;
//   present mean 0.35 ms, worst 0.80
//
// Exit code 0, or 1 when a screen showed too few frames to say anything.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "menu/run_program.h"
#include "platform/sdl/sdl_host.h"

namespace rastex {
namespace {

struct Presented {
  double at_ms;    // when the frame was handed to the host
  double took_ms;  // until the display had it
};

// Passes everything to the SDL host; times every present and lets a script type into the run.
class RecordingHost : public Host {
 public:
  using Script = std::function<void(RecordingHost&, InputDemand, HostInput&)>;

  RecordingHost(SdlHost& real, Script script) : real_(real), script_(std::move(script)) {}

  std::vector<Presented> presented;

  bool OpenFrame(int w, int h, std::string* error) override { return real_.OpenFrame(w, h, error); }
  void CloseFrame() override { real_.CloseFrame(); }
  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) override {
    const double at = real_.NowMs();
    real_.Present(frame, dac, cursor_visible);
    presented.push_back({at, real_.NowMs() - at});
  }
  HostInput PollEvents(InputDemand demand) override {
    HostInput in = real_.PollEvents(demand);
    script_(*this, demand, in);
    return in;
  }
  void WaitForInput(double max_ms) override { real_.WaitForInput(max_ms); }
  double NowMs() override { return real_.NowMs(); }
  void SleepMs(double ms) override { real_.SleepMs(ms); }
  CivilTime WallClock() override { return real_.WallClock(); }
  void Tone(int hz) override { real_.Tone(hz); }
  void ToneOff() override { real_.ToneOff(); }
  std::vector<DisplaySize> DisplayModes() override { return real_.DisplayModes(); }
  DisplayInfo Display() override { return real_.Display(); }
  bool HasVesa() override { return real_.HasVesa(); }
  bool HasMouse() override { return real_.HasMouse(); }
  std::vector<uint8_t> MonitorEdid() override { return real_.MonitorEdid(); }
  void ConsoleWrite(std::string_view utf8) override { real_.ConsoleWrite(utf8); }
  void ErrorWrite(std::string_view utf8) override { real_.ErrorWrite(utf8); }
  void ConsoleClear() override { real_.ConsoleClear(); }
  int ConsoleReadKey() override { return real_.ConsoleReadKey(); }

 private:
  SdlHost& real_;
  Script script_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Periods between the frames presented, the first `skip` frames left out (they start the
// screen, not its beat).
bool Report(const char* what, const std::vector<Presented>& frames, size_t skip) {
  if (frames.size() < skip + 3) {
    std::printf("%s: only %zu frames presented\n", what, frames.size());
    return false;
  }
  std::vector<double> periods, took;
  for (size_t i = skip + 1; i < frames.size(); ++i) {
    periods.push_back(frames[i].at_ms - frames[i - 1].at_ms);
  }
  for (size_t i = skip; i < frames.size(); ++i) took.push_back(frames[i].took_ms);
  const double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / periods.size();
  double square = 0;
  for (const double p : periods) square += (p - mean) * (p - mean);
  const double median = Median(periods);
  double worst = 0;
  for (const double p : periods) worst = std::max(worst, std::abs(p - median));
  std::printf(
      "%s: %zu periods, mean %.2f ms, sd %.2f, worst ±%.1f from the median %.2f; present mean "
      "%.2f ms, worst %.2f\n",
      what, periods.size(), mean, std::sqrt(square / periods.size()), worst, median,
      std::accumulate(took.begin(), took.end(), 0.0) / took.size(),
      *std::max_element(took.begin(), took.end()));
  return true;
}

// The star field flies before the menu; the menu's first wait for input ends the run.
bool StarField(SdlHost& sdl) {
  size_t flight_ends = 0;
  RecordingHost host(sdl, [&](RecordingHost& h, InputDemand demand, HostInput& in) {
    if (demand == InputDemand::kWanted && flight_ends == 0) {
      flight_ends = h.presented.size();
      in.quit = true;
    }
  });
  RunProgram({"/v256", "/nologo", "/sol7"}, host);
  std::vector<Presented> flight(host.presented.begin(),
                                host.presented.begin() + static_cast<long>(flight_ends));
  // The last frame presented before the menu's wait is the menu itself; the first two are the
  // empty screen and the scattered stars, before the flight's beat.
  if (!flight.empty()) flight.pop_back();
  return Report("star field 640x480", flight, 2);
}

// F8 at the menu, `frames` frames of the pump, then Enter, and the menu's next wait ends the run.
bool Pump(SdlHost& sdl, size_t frames) {
  enum class Step { kMenu, kPumping, kBack, kDone } step = Step::kMenu;
  size_t first = 0, last = 0;
  RecordingHost host(sdl, [&](RecordingHost& h, InputDemand demand, HostInput& in) {
    switch (step) {
      case Step::kMenu:
        if (demand != InputDemand::kWanted) return;
        in.keys.push_back({HostKey::kF8, 0, KeyMods::kNone});
        first = h.presented.size();
        step = Step::kPumping;
        return;
      case Step::kPumping:
        if (h.presented.size() < first + frames) return;
        last = h.presented.size();
        in.keys.push_back({HostKey::kEnter, 0, KeyMods::kNone});
        step = Step::kBack;
        return;
      case Step::kBack:
        if (demand != InputDemand::kWanted) return;
        in.quit = true;
        step = Step::kDone;
        return;
      case Step::kDone:
        return;
    }
  });
  RunProgram({"/v256", "/nologo"}, host);
  if (last <= first) return Report("pump 640x480", {}, 1);
  const std::vector<Presented> pump(host.presented.begin() + static_cast<long>(first),
                                    host.presented.begin() + static_cast<long>(last));
  return Report("pump 640x480 (each half)", pump, 1);
}

}  // namespace
}  // namespace rastex

int main() {
  rastex::SdlHost host;
  const bool stars = rastex::StarField(host);
  const bool pump = rastex::Pump(host, 201);
  return stars && pump ? 0 : 1;
}
