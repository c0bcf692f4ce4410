// Motion frames at the compositor's refresh: only what changed is written, into a buffer the
// compositor has let go of, and only that is damaged; then the host waits on the connection
// until the compositor tells when the frame reached the screen.
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::ShmBuffer;

// A compositor that shows nothing of the window (it is hidden, or on no output) never answers:
// the frame then counts as shown at the next refresh, and motion goes on by this much.
constexpr double kGiveUpMs = 1500;

int64_t ClockNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// `ns` of `clock` on CLOCK_MONOTONIC (which steady_clock counts on Linux): the compositor's
// clock is its own, often CLOCK_MONOTONIC_RAW. Its reading is taken between two of ours; a pair
// that a preemption pulled apart is read again.
int64_t OnMonotonic(clockid_t clock, int64_t ns) {
  if (clock == CLOCK_MONOTONIC) return ns;
  constexpr int64_t kCloseNs = 20'000;
  int64_t best_gap = INT64_MAX, offset = 0;
  for (int attempt = 0; attempt < 4 && best_gap > kCloseNs; ++attempt) {
    const int64_t before = ClockNs(CLOCK_MONOTONIC);
    const int64_t theirs = ClockNs(clock);
    const int64_t after = ClockNs(CLOCK_MONOTONIC);
    if (after - before < best_gap) {
      best_gap = after - before;
      offset = before + (after - before) / 2 - theirs;
    }
  }
  return ns + offset;
}

// False when nothing of `r` lies in the frame.
bool Clip(FrameRect& r, int width, int height) {
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width - 1);
  r.y2 = std::min(r.y2, height - 1);
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}

}  // namespace

RefreshRate WaylandHost::Impl::Rate() const {
  RefreshRate rate;
  const wayland::Output* o = CurrentOutput();
  if (timing.refresh_ns > 0) {
    rate.hz = 1e9 / static_cast<double>(timing.refresh_ns);
    rate.source = "Wayland presentation";
  } else if (o != nullptr && o->refresh_mhz > 0) {
    rate.hz = o->refresh_mhz / 1000.0;
    rate.source = "Wayland output mode";
  }
  // Without presentation feedback the frames still wait for the compositor's frame callbacks,
  // but which refresh showed them is the clock's guess.
  rate.locked = surface != nullptr && presentation != nullptr;
  if (presentation == nullptr)
    rate.source += rate.source.empty() ? "frame callbacks" : ", frame callbacks";
  return rate;
}

std::optional<FrameShown> WaylandHost::Impl::PresentAtRefresh(
    const Surface& frame, const DacPalette& dac, const std::vector<FrameRect>& changed) {
  if (surface == nullptr || !configured || frame.width() != frame_w || frame.height() != frame_h) {
    return std::nullopt;
  }
  if (cursor_visible) {
    cursor_visible = false;
    ApplyCursor();
  }
  const bool whole = !KeepFrame(frame, dac, changed);
  NoteChange(whole, changed);
  const std::vector<FrameRect> damage =
      whole ? std::vector<FrameRect>{{0, 0, frame_w - 1, frame_h - 1}} : changed;
  const double give_up = Now() + kGiveUpMs;
  bool submitted = SubmitMotionFrame(damage);
  if (submitted) AwaitAnswer(give_up);
  // A frame the compositor dropped unshown is shown again: the refreshes it missed count.
  while (submitted && answer.discarded && !quit && Now() < give_up) {
    submitted = SubmitMotionFrame(damage);
    if (submitted) AwaitAnswer(give_up);
  }
  return CountShown();
}

bool WaylandHost::Impl::KeepFrame(const Surface& frame, const DacPalette& dac,
                                  const std::vector<FrameRect>& changed) {
  const bool whole = changed.empty() || !have_frame || dac != last_dac ||
                     last_frame.width() != frame_w || last_frame.height() != frame_h;
  have_frame = true;
  if (whole) {
    last_frame = frame;
    last_dac = dac;
    return false;
  }
  for (FrameRect r : changed) {
    if (!Clip(r, frame_w, frame_h)) continue;
    for (int y = r.y1; y <= r.y2; ++y) {
      std::copy(frame.Row(y) + r.x1, frame.Row(y) + r.x2 + 1, last_frame.Row(y) + r.x1);
    }
  }
  return true;
}

std::optional<std::vector<FrameRect>> WaylandHost::Impl::StaleIn(const ShmBuffer& buffer) const {
  if (buffer.holds == 0 || changes.empty() || changes.front().serial > buffer.holds + 1) {
    return std::nullopt;
  }
  std::vector<FrameRect> stale;
  for (const FrameChange& c : changes) {
    if (c.serial <= buffer.holds) continue;
    if (c.whole) return std::nullopt;
    stale.insert(stale.end(), c.rects.begin(), c.rects.end());
  }
  return stale;
}

bool WaylandHost::Impl::SubmitMotionFrame(const std::vector<FrameRect>& damage) {
  ForgetMotionRequests();
  ShmBuffer* buffer = FreeBuffer();
  const double give_up = Now() + kGiveUpMs;
  while (buffer == nullptr && !quit && Now() < give_up) {
    Pump(static_cast<int>(std::ceil(give_up - Now())));
    buffer = FreeBuffer();
  }
  if (buffer == nullptr || surface == nullptr) return false;
  const bool cleared = ClearSurround(*buffer);
  const auto [left, top] = FrameOrigin();
  if (const std::optional<std::vector<FrameRect>> stale = StaleIn(*buffer)) {
    for (const FrameRect& r : *stale) WriteFrame(*buffer, left, top, r);
  } else {
    WriteFrame(*buffer, left, top);
  }
  buffer->holds = frame_serial;
  wl_surface_attach(surface, buffer->buffer(), 0, 0);
  if (compositor_version >= 4 && !cleared) {
    for (FrameRect r : damage) {
      if (!Clip(r, frame_w, frame_h)) continue;
      wl_surface_damage_buffer(surface, left + r.x1, top + r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    }
  } else {
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  answer.frame_done = wl_surface_frame(surface);
  wl_callback_add_listener(answer.frame_done, &kFrameDoneListener, this);
  if (presentation != nullptr) {
    answer.feedback = wp_presentation_feedback(presentation, surface);
    wp_presentation_feedback_add_listener(answer.feedback, &kMotionFeedbackListener, this);
  }
  wl_surface_commit(surface);
  buffer->busy = true;
  wl_display_flush(display);
  return true;
}

void WaylandHost::Impl::AwaitAnswer(double give_up_ms) {
  const auto answered = [this] {
    return presentation != nullptr ? answer.presented || answer.discarded : answer.done;
  };
  while (!answered() && !quit && surface != nullptr) {
    const double left = give_up_ms - Now();
    if (left <= 0) return;
    Pump(static_cast<int>(std::ceil(left)));
  }
}

FrameShown WaylandHost::Impl::CountShown() {
  ++motion_frames;
  if (presentation != nullptr && !answer.presented) return {refresh_count.Unanswered(), Now()};
  if (answer.presented) {
    const uint64_t refresh =
        refresh_count.Presented(answer.sequence, answer.presented_ns, answer.period_ns);
    frame_log.Write(motion_frames, refresh, static_cast<uint64_t>(answer.monotonic_us));
    return {refresh, answer.shown_ms};
  }
  if (answer.done) {
    // Frame callbacks tell that the compositor repainted, not which refresh showed the frame.
    const double hz = Rate().hz;
    const auto period_ns = static_cast<int64_t>(hz > 0 ? 1e9 / hz : 0);
    const auto ns = static_cast<int64_t>(answer.shown_ms * 1e6);
    const uint64_t refresh = refresh_count.Presented(0, ns, period_ns);
    return {refresh, answer.shown_ms};
  }
  return {refresh_count.Unanswered(), Now()};
}

void WaylandHost::Impl::ForgetMotionRequests() {
  if (answer.feedback != nullptr) wp_presentation_feedback_destroy(answer.feedback);
  if (answer.frame_done != nullptr) wl_callback_destroy(answer.frame_done);
  answer = {};
}

void WaylandHost::Impl::OnMotionPresented(void* data, struct wp_presentation_feedback* feedback,
                                          uint32_t sec_hi, uint32_t sec_lo, uint32_t nsec,
                                          uint32_t refresh, uint32_t seq_hi, uint32_t seq_lo,
                                          uint32_t flags) {
  Impl& self = Of(data);
  OnPresented(data, feedback, sec_hi, sec_lo, nsec, refresh, seq_hi, seq_lo, flags);
  if (feedback != self.answer.feedback) return;
  self.answer.feedback = nullptr;
  const PresentationTiming& t = self.timing;
  self.answer.presented = true;
  self.answer.sequence = t.last_sequence;
  self.answer.presented_ns = t.last_presented_ns;
  self.answer.period_ns = t.refresh_ns;
  const int64_t monotonic_ns = OnMonotonic(static_cast<clockid_t>(t.clock_id), t.last_presented_ns);
  // Whole microseconds, as the frame log has them: the times a check reads there are the
  // program's own.
  self.answer.monotonic_us = monotonic_ns / 1000;
  const std::chrono::steady_clock::time_point at{
      std::chrono::microseconds(self.answer.monotonic_us)};
  self.answer.shown_ms = std::chrono::duration<double, std::milli>(at - self.start).count();
}

void WaylandHost::Impl::OnMotionDiscarded(void* data, struct wp_presentation_feedback* feedback) {
  Impl& self = Of(data);
  OnDiscarded(data, feedback);
  if (feedback != self.answer.feedback) return;
  self.answer.feedback = nullptr;
  self.answer.discarded = true;
}

const wp_presentation_feedback_listener WaylandHost::Impl::kMotionFeedbackListener = {
    &OnSyncOutput, &OnMotionPresented, &OnMotionDiscarded};

void WaylandHost::Impl::OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  Impl& self = Of(data);
  wl_callback_destroy(callback);
  if (callback != self.answer.frame_done) return;
  self.answer.frame_done = nullptr;
  self.answer.done = true;
  if (self.answer.shown_ms == 0) self.answer.shown_ms = self.Now();
}

const wl_callback_listener WaylandHost::Impl::kFrameDoneListener = {&OnFrameDone};

}  // namespace rastex
