#include "frame/display_plan.h"

#include <optional>
#include <string>
#include <utility>

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "frame/resolutions.h"
#include "frame/texts.h"
#include "frame/vesa_query.h"
#include "platform/text/notices.h"

namespace rastex {
namespace {

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string ShownSize(const Program& p) {
  return SizeText(p.layout.screen_max_x + 1, p.layout.screen_max_y + 1);
}

// Whether the display shows `mode` 1:1 now. The display's own size follows the display; without
// a VESA BIOS nobody can tell, so the mode is tried as it was at the start.
bool ModeFits(Program& p, int16_t mode) {
  const Resolution* r = ResolutionOfMode(mode);
  if (r == nullptr) return true;
  if (IsNative(*r)) return p.frame.native_width > 0;
  return !p.frame.vesa_present || QueryModeInfo(p, r->vesa_mode).has_value();
}

// The largest of the classic sizes the display shows now, if it shows one.
std::optional<int16_t> LargestFittingMode(Program& p) {
  // A reverse iterator, not std::views::reverse: clang 14 cannot read libstdc++ 12's ranges.
  for (auto r = kResolutions.rbegin(); r != kResolutions.rend(); ++r) {
    if (r->classic != ClassicSize::kNone && ModeFits(p, r->mode)) return r->mode;
  }
  return std::nullopt;
}

void AfterModeSet(Program& p) {
  ComputeLayout(p);
  // The driver takes up the new mode's size; it also hides the cursor.
  if (!p.frame.mouse_absent) ResetMouse(p);
}

}  // namespace

bool DisplayChanged(const Program& p) { return p.pc.DisplayChanges() != p.frame.display_planned; }

void NotePageOnView(Program& p, int page) { p.input.page_on_view = page; }

int TakePageOnView(Program& p) { return std::exchange(p.input.page_on_view, 0); }

Replanned ReplanDisplay(Program& p) {
  p.frame.display_planned = p.pc.DisplayChanges();
  const std::string before = ShownSize(p);
  const int16_t mode = p.frame.current_mode;
  // Closed first: a host that switched the display's mode for the frame answers for the desktop
  // again once it is closed.
  p.gd.CloseGraph();
  NoteNativeSize(p);
  if (ModeFits(p, mode) && ReopenGraphicsIfItFits(p, p.frame.current_driver, mode)) {
    AfterModeSet(p);
    return Replanned::kRedraw;
  }
  const std::optional<int16_t> fallback = LargestFittingMode(p);
  // Where no size fits, the start size is tried all the same: the display's refusal ends the
  // run with its reason, after this line has said what happened.
  if (!fallback) p.pc.ErrorWriteLine(FillIn(Tr(p, notices::kDisplayFitsNoSize), {before}));
  p.frame.current_mode = fallback.value_or(kStartMode);
  ReopenGraphics(p, p.frame.current_driver, p.frame.current_mode);
  AfterModeSet(p);
  p.pc.ErrorWriteLine(FillIn(Tr(p, notices::kDisplayNoLongerFits), {before, ShownSize(p)}));
  return Replanned::kToMenu;
}

}  // namespace rastex
