#include "platform/graph/linked_graphics.h"

namespace rastex {

LinkedGraphics RegisterLinkedGraphics(GraphicsDevice& gd) {
  LinkedGraphics linked;
  linked.complex_font = gd.RegisterFontImage(LinkedComplexFont());
  linked.small_font = gd.RegisterFontImage(LinkedSmallFont());
  linked.bold_font = gd.RegisterFontImage(LinkedBoldFont());
  // Installed before the images are registered: an image is filed under the installed entry
  // whose name matches the one in its header.
  linked.driver256 = gd.InstallUserDriver("Svga256m", nullptr);
  linked.driver16 = gd.InstallUserDriver("Svga16m", nullptr);
  gd.RegisterDriverImage(LinkedSvga256Driver());
  gd.RegisterDriverImage(LinkedSvga16Driver());
  return linked;
}

bool OpenGraphicsMode(GraphicsDevice& gd, int driver, int mode, std::string* error) {
  gd.InitGraph(driver, mode, "");
  const int result = gd.GraphResult();
  if (result == grOk) return true;
  if (error != nullptr) {
    *error = "cannot open mode " + std::to_string(mode) + " of driver " + std::to_string(driver) +
             ": " + gd.GraphErrorMsg(result);
  }
  return false;
}

}  // namespace rastex
