#include "platform/sdl/audio.h"

#include <dlfcn.h>

#include <cstdint>

namespace rastex::sdl {
namespace {

constexpr int kAudioRate = 48000;
constexpr int16_t kAudioAmplitude = 6000;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes every step of a failed search for a sound card to stderr, eight lines on
// a machine without one. SDL loads it only when the device opens; loaded first, it is told to keep
// its messages to itself (SDL's own error still says why there is no sound).
void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto* set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(IgnoreAlsaMessage);
  // Left loaded: SDL's dlopen of it then finds this copy with the handler in place.
}

}  // namespace

SquareWave::~SquareWave() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SquareWave::Tone(int hz) {
  EnsureOpen();
  tone_hz_.store(hz);
}

void SquareWave::Beep(int hz, int ms) {
  EnsureOpen();
  beep_hz_.store(hz);
  beep_samples_left_.store(kAudioRate * ms / 1000);
}

void SquareWave::Fill(void* userdata, Uint8* stream, int len) {
  auto* self = static_cast<SquareWave*>(userdata);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int samples = len / 2;
  int beep_left = self->beep_samples_left_.load();
  for (int i = 0; i < samples; ++i) {
    const int hz = beep_left > 0 ? self->beep_hz_.load() : self->tone_hz_.load();
    if (beep_left > 0) --beep_left;
    if (hz <= 0) {
      out[i] = 0;
      continue;
    }
    self->phase_ += static_cast<double>(hz) / kAudioRate;
    if (self->phase_ >= 1.0) self->phase_ -= 1.0;
    out[i] = self->phase_ < 0.5 ? kAudioAmplitude : static_cast<int16_t>(-kAudioAmplitude);
  }
  self->beep_samples_left_.store(beep_left);
}

void SquareWave::EnsureOpen() {
  if (device_ != 0 || failed_) return;
  QuietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SquareWave::Fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    failed_ = true;
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

}  // namespace rastex::sdl
