// A buffer of 32-bit pixels in shared memory that the compositor reads from, and that we write
// only while it has let go of it.
#pragma once

#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_shm;

namespace rastex::wayland {

class ShmBuffer {
 public:
  // False with `error` when the memory or the compositor's buffer cannot be had. With `alpha`
  // the pixels are premultiplied ARGB, else their top byte is ignored.
  bool Create(wl_shm* shm, int width, int height, bool alpha, std::string* error);
  ~ShmBuffer();
  ShmBuffer() = default;
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  uint32_t* Row(int y) const { return pixels_ + static_cast<size_t>(y) * width_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Between attaching it and the compositor's release the buffer is not ours to write.
  bool busy = false;
  // The frame size whose surround of black the buffer holds; 0 x 0: not yet cleared.
  int cleared_for_w = 0;
  int cleared_for_h = 0;
  // The frame the pixels show, by the host's count of frames; 0: none.
  uint64_t holds = 0;

 private:
  wl_buffer* buffer_ = nullptr;
  uint32_t* pixels_ = nullptr;
  size_t bytes_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace rastex::wayland
