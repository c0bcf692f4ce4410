// The frame into a free buffer, centred on black, and what the compositor says of its showing.
#include <array>
#include <cstring>

#include "platform/desktop/save_screen.h"
#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::ShmBuffer;

// The frames in flight: one shown, one being written, one the compositor may still hold.
constexpr size_t kMaxBuffers = 3;

}  // namespace

void WaylandHost::Impl::SaveScreen() {
  // Saves the kept copy of the frame, not a buffer, so the black surround is left out. Before the
  // first frame it does nothing.
  if (have_frame) SaveShownScreen(last_frame, last_dac, options.screenshot_dir, language, console);
}

void WaylandHost::Impl::Present(const Surface& frame, const DacPalette& dac, bool show_cursor) {
  if (surface == nullptr || frame.width() != frame_w || frame.height() != frame_h) return;
  // The frame is copied because Draw may have to wait for a free buffer and run again after the
  // caller's frame is gone.
  last_frame = frame;
  last_dac = dac;
  have_frame = true;
  // Must come before Draw, which stamps the buffer with the serial this call raises.
  NoteChange(true, {});
  if (show_cursor != cursor_visible) {
    cursor_visible = show_cursor;
    ApplyCursor();
  }
  Draw();
}

// Reuses an idle buffer before making a new one. A null result means either that all of them are
// busy or that creating one failed.
ShmBuffer* WaylandHost::Impl::FreeBuffer() {
  for (auto& b : buffers) {
    if (!b->busy) return b.get();
  }
  if (buffers.size() >= kMaxBuffers) return nullptr;
  auto buffer = std::make_unique<ShmBuffer>();
  std::string error;
  if (!buffer->Create(shm, plan.buffer_width, plan.buffer_height, false, &error)) {
    console.WriteError("rastex: " + error + "\n");
    return nullptr;
  }
  buffers.push_back(std::move(buffer));
  return buffers.back().get();
}

void WaylandHost::Impl::Draw() {
  // Set again below only when no buffer is to be had; a window not yet configured leaves nothing
  // pending.
  pending_draw = false;
  if (!configured || plan.buffer_width <= 0) return;
  ShmBuffer* buffer = FreeBuffer();
  if (buffer == nullptr) {
    pending_draw = true;
    return;
  }
  // Clearing wipes the whole buffer, so it has to precede the frame's pixels.
  const bool cleared = ClearSurround(*buffer);
  const auto [left, top] = FrameOrigin();
  WriteFrame(*buffer, left, top);
  buffer->holds = frame_serial;
  wl_surface_attach(surface, buffer->buffer(), 0, 0);
  // Once the surround was cleared, the pixels outside the frame changed too and the whole surface
  // is damaged. wl_surface_damage_buffer exists from version 4 on.
  if (compositor_version >= 4 && !cleared) {
    wl_surface_damage_buffer(surface, std::max(0, left), std::max(0, top), frame_w, frame_h);
  } else {
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  // Feedback is tied to the next commit, so it must be asked for before it.
  AskForFeedback();
  wl_surface_commit(surface);
  buffer->busy = true;
  wl_display_flush(display);
}

bool WaylandHost::Impl::ClearSurround(ShmBuffer& buffer) const {
  // A buffer is cleared once for each frame size it takes on, not at every frame.
  if (buffer.cleared_for_w == frame_w && buffer.cleared_for_h == frame_h) return false;
  std::memset(buffer.Row(0), 0, static_cast<size_t>(buffer.width()) * buffer.height() * 4);
  buffer.cleared_for_w = frame_w;
  buffer.cleared_for_h = frame_h;
  // Zero tells StaleIn that nothing of the frame is left here, so a motion frame is written whole.
  buffer.holds = 0;
  return true;
}

void WaylandHost::Impl::WriteFrame(ShmBuffer& buffer, int left, int top) const {
  WriteFrame(buffer, left, top, {0, 0, frame_w - 1, frame_h - 1});
}

void WaylandHost::Impl::WriteFrame(ShmBuffer& buffer, int left, int top, const FrameRect& r) const {
  // The palette is turned into 0x00RRGGBB once per call, which leaves one lookup for each pixel.
  std::array<uint32_t, 256> colour{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = last_dac.Entry(i);
    colour[i] = uint32_t{last_dac.To8Bit(e[0])} << 16 | uint32_t{last_dac.To8Bit(e[1])} << 8 |
                last_dac.To8Bit(e[2]);
  }
  // Clips to the frame, the buffer and the rectangle, whose x2 is inclusive. A 640-wide frame in a
  // 600-wide buffer has left = -20: columns 20 to 619 are copied and land on 0 to 599.
  const int x0 = std::max({0, -left, r.x1}),
            x1 = std::min({frame_w, buffer.width() - left, r.x2 + 1});
  const int y0 = std::max({0, -top, r.y1}),
            y1 = std::min({frame_h, buffer.height() - top, r.y2 + 1});
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = last_frame.Row(y);
    uint32_t* dst = buffer.Row(top + y) + left;
    for (int x = x0; x < x1; ++x) dst[x] = colour[src[x]];
  }
}

void WaylandHost::Impl::NoteChange(bool whole, const std::vector<FrameRect>& changed) {
  // Enough history for every buffer but one that has fallen far behind: that one is written whole.
  constexpr size_t kKept = 2 * kMaxBuffers;
  // Six changes are kept. With serials 5 to 10 on record, a buffer holding 4 can be brought up to
  // date piece by piece; one holding 3 misses a step and is rewritten.
  if (changes.size() >= kKept) changes.erase(changes.begin());
  // An empty list counts as a change of the whole frame, not as no change.
  changes.push_back({++frame_serial, whole || changed.empty(), changed});
}

void WaylandHost::Impl::AskForFeedback() {
  if (presentation == nullptr) return;
  struct wp_presentation_feedback* feedback = wp_presentation_feedback(presentation, surface);
  wp_presentation_feedback_add_listener(feedback, &kFeedbackListener, this);
}

void WaylandHost::Impl::OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void WaylandHost::Impl::OnPresented(void* data, struct wp_presentation_feedback* feedback,
                                    uint32_t sec_hi, uint32_t sec_lo, uint32_t nsec,
                                    uint32_t refresh, uint32_t seq_hi, uint32_t seq_lo,
                                    uint32_t flags) {
  PresentationTiming& t = Of(data).timing;
  // The seconds come as two 32-bit halves. The time is on the compositor's clock, which
  // OnMonotonic converts for motion frames.
  const int64_t sec = static_cast<int64_t>((uint64_t{sec_hi} << 32) | sec_lo);
  t.last_presented_ns = sec * 1'000'000'000 + nsec;
  t.refresh_ns = refresh;
  t.last_sequence = (uint64_t{seq_hi} << 32) | seq_lo;
  t.last_flags = flags;
  ++t.presented;
  // Each request ends in either presented or discarded, and both destroy it. OnMotionPresented
  // calls this first and afterwards only compares the pointer.
  wp_presentation_feedback_destroy(feedback);
}

void WaylandHost::Impl::OnDiscarded(void* data, struct wp_presentation_feedback* feedback) {
  ++Of(data).timing.discarded;
  wp_presentation_feedback_destroy(feedback);
}

const wp_presentation_feedback_listener WaylandHost::Impl::kFeedbackListener = {
    &OnSyncOutput, &OnPresented, &OnDiscarded};

}  // namespace rastex
