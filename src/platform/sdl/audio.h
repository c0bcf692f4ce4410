// The PC speaker as a square wave on SDL's audio device, with the host's own short beeps over it.
// The device opens at the first sound; without one everything is silent and nothing fails.
#pragma once

#include <SDL.h>

#include <atomic>

namespace rastex::sdl {

class SquareWave {
 public:
  SquareWave() = default;
  ~SquareWave();
  SquareWave(const SquareWave&) = delete;
  SquareWave& operator=(const SquareWave&) = delete;

  // A tone of `hz` until Off.
  void Tone(int hz);
  void Off() { tone_hz_.store(0); }
  // `hz` for `ms` over whatever tone plays, which goes on after.
  void Beep(int hz, int ms);

 private:
  static void Fill(void* userdata, Uint8* stream, int len);
  void EnsureOpen();

  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  std::atomic<int> tone_hz_{0};
  std::atomic<int> beep_hz_{0};
  std::atomic<int> beep_samples_left_{0};
  double phase_ = 0;  // audio thread only
};

}  // namespace rastex::sdl
