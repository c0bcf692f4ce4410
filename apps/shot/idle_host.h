// The scripted host that lets the program run on for a while after the last key.
#pragma once

#include <utility>
#include <vector>

#include "platform/headless/scripted_host.h"

namespace rastex::shot {

// The scripted host with the end of the script put off: once the keys are used up and the
// program waits, it runs on `idle_ms` of virtual time without input (a pump image goes on
// switching) before the run stops as waiting, with the screen shown at that moment.
class IdleHost : public rastex::ScriptedHost {
 public:
  IdleHost(rastex::ScriptedHostConfig config, std::vector<rastex::ScriptStep> steps, double idle_ms)
      : ScriptedHost(std::move(config), std::move(steps)), idle_ms_(idle_ms) {}

  rastex::HostInput PollEvents(rastex::InputDemand demand) override {
    try {
      return ScriptedHost::PollEvents(demand);
    } catch (const rastex::ProgramStop&) {
      if (idle_ms_ <= 0) throw;
      if (idle_end_ms_ < 0) idle_end_ms_ = virtual_ms() + idle_ms_;
      StopWhenIdleOver();
      return {};
    }
  }
  double NowMs() override {
    const double now = ScriptedHost::NowMs();
    StopWhenIdleOver();
    return now;
  }
  void SleepMs(double ms) override {
    ScriptedHost::SleepMs(ms);
    StopWhenIdleOver();
  }
  void WaitForInput(double max_ms) override {
    ScriptedHost::WaitForInput(max_ms);
    StopWhenIdleOver();
  }

 private:
  // Time only moves forward inside these calls, so the frame held now is the one that was on
  // the screen when the idle time ran out. Only once: whatever runs while the stop unwinds the
  // program must not be stopped again.
  void StopWhenIdleOver() {
    if (idle_end_ms_ >= 0 && !stopped_ && virtual_ms() >= idle_end_ms_) {
      stopped_ = true;
      throw rastex::ProgramStop::ScriptEnded(virtual_ms());
    }
  }

  double idle_ms_;
  double idle_end_ms_ = -1;
  bool stopped_ = false;
};

}  // namespace rastex::shot
