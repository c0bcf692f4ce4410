/*
 * Copies a window's pixels from the X server into packed RGB bytes, using the image's own colour
 * masks to find each channel.
 */
#include "x_window_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rastex::testing {

RgbImage WindowImage(Display* display, unsigned long window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return {};
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  // Shifts the mask down to bit 0 and the pixel by the same amount: with mask 0xFF00, pixel
  // 0x123456 is shifted by 8 and gives 0x34. A zero mask gives 0.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    return static_cast<uint8_t>((pixel >> shift) & mask);
  };
  RgbImage rgb{a.width, a.height, {}};
  rgb.rgb.reserve(static_cast<size_t>(a.width) * a.height * 3);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgb.rgb.push_back(channel(pixel, image->red_mask));
      rgb.rgb.push_back(channel(pixel, image->green_mask));
      rgb.rgb.push_back(channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return rgb;
}

}  // namespace rastex::testing
