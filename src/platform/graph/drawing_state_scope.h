// A scope that leaves the drawing settings as it found them: what a screen changes (viewport,
// colours, line style, write mode, fill, text style, justification and size) is put back when
// the scope ends, however it ends. So no screen relies on the one before it to reset them.
#pragma once

#include "platform/graph/graphics_device.h"

namespace rastex {

class DrawingStateScope {
 public:
  explicit DrawingStateScope(GraphicsDevice& gd) : gd_(gd), saved_(gd.GetDrawingSettings()) {}
  ~DrawingStateScope() { gd_.PutDrawingSettings(saved_); }
  DrawingStateScope(const DrawingStateScope&) = delete;
  DrawingStateScope& operator=(const DrawingStateScope&) = delete;

 private:
  GraphicsDevice& gd_;
  const DrawingSettings saved_;
};

}  // namespace rastex
