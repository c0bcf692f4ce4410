/*
 * Merges the standard sizes that fit the desktop with the display's modes into one sorted list
 * without duplicates.
 */
#include "platform/desktop/frame_sizes.h"

#include <algorithm>
#include <array>

namespace rastex {
namespace {

constexpr std::array<DisplaySize, 5> kStandardSizes = {
    {{640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};

}  // namespace

std::vector<DisplaySize> FrameSizes(DisplaySize desktop, const std::vector<DisplaySize>& modes) {
  std::vector<DisplaySize> sizes;
  const auto add = [&](DisplaySize s) {
    if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
  };
  for (const DisplaySize s : kStandardSizes) {
    // Both sides must fit: a 1366x768 desktop drops 1280x1024 for its height, although the width
    // would do.
    if (s.width <= desktop.width && s.height <= desktop.height) add(s);
  }
  // Modes are taken as given, without the desktop test.
  for (const DisplaySize m : modes) add(m);
  std::sort(sizes.begin(), sizes.end(), [](DisplaySize a, DisplaySize b) {
    return a.width * a.height < b.width * b.height ||
           (a.width * a.height == b.width * b.height && a.width < b.width);
  });
  return sizes;
}

}  // namespace rastex
