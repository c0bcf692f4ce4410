/*
 * Shares pixels with the compositor through an anonymous memory file: Create sizes and maps it,
 * then passes the same descriptor on, so what is written to the mapping needs no sending. The
 * compositor's release event clears busy.
 */
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace rastex::wayland {
namespace {

void OnRelease(void* data, wl_buffer* /*buffer*/) { static_cast<ShmBuffer*>(data)->busy = false; }
constexpr wl_buffer_listener kBufferListener = {&OnRelease};

}  // namespace

bool ShmBuffer::Create(wl_shm* shm, int width, int height, bool alpha, std::string* error) {
  // Four bytes a pixel without padding: 1920 x 1080 gives a stride of 7680 and 8294400 bytes.
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  const int fd = memfd_create("rastex-frame", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    *error = std::string("kein geteilter Speicher für das Bild: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    *error = std::string("kein geteilter Speicher für das Bild: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                      alpha ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
  // Pool and descriptor can go at once: the wl_buffer keeps the compositor's side of the memory
  // alive, and our mapping outlasts the descriptor.
  wl_shm_pool_destroy(pool);
  close(fd);
  // The listener keeps this address, so the object must stay where it is while the buffer lives.
  wl_buffer_add_listener(buffer_, &kBufferListener, this);
  pixels_ = static_cast<uint32_t*>(memory);
  bytes_ = bytes;
  width_ = width;
  height_ = height;
  return true;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

}  // namespace rastex::wayland
