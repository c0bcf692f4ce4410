/*
 * Keeps the drawing state and turns viewport-relative coordinates into pixels on the open surface.
 * The setters store into the state shared through Impl; SetViewPort, SetLineStyle and SetFillStyle
 * answer a bad argument with a result code and leave the state as it was. The drawing calls read
 * that state when they run: they make a canvas with the current clipping, add the viewport origin,
 * draw, and then touch the surface. Without an open surface they return and draw nothing.
 */
#include "platform/graph/graphics_device.h"
#include "platform/graph/graphics_device_impl.h"

namespace rastex {

using graph_device::DrawState;
using graph_device::kFillPatterns;
using graph_device::kLinePatterns;
using graph_device::kUserFill;
using graph_device::kUserLine;

// ---------------------------------------------------------------------------------------------
// Viewports.

void GraphicsDevice::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  Impl& d = *impl_;
  if (!d.open()) return;
  // The corners must be in order and on the screen: with a 640 pixel wide mode x2 may be at most
  // 639. A viewport of one pixel, x1 == x2 and y1 == y2, passes.
  if (x1 < 0 || y1 < 0 || x2 > d.MaxX() || y2 > d.MaxY() || x1 > x2 || y1 > y2) {
    d.result = grError;
    return;
  }
  d.st.view = ViewPortType{x1, y1, x2, y2, clip};
  // The current position is relative to the viewport, so it goes back to the new origin.
  d.st.cp_x = 0;
  d.st.cp_y = 0;
}

ViewPortType GraphicsDevice::GetViewSettings() const { return impl_->st.view; }

void GraphicsDevice::ClearViewPort() {
  Impl& d = *impl_;
  if (!d.open()) return;
  const ViewPortType& v = d.st.view;
  FillBrush black{kFillPatterns[1], 0};
  // Clips to the viewport even when its clip flag is off, which MakeCanvas would not do. The cut
  // to the screen matters because PutDrawingSettings can store a viewport that SetViewPort would
  // refuse.
  Canvas canvas(*d.surface,
                ClipRect{std::max(0, v.x1), std::max(0, v.y1), std::min(d.MaxX(), v.x2),
                         std::min(d.MaxY(), v.y2)},
                d.color_mask);
  canvas.FillRect(v.x1, v.y1, v.x2, v.y2, black);
  d.st.cp_x = 0;
  d.st.cp_y = 0;
  d.surface->Touch();
  if (d.text_observer != nullptr) d.text_observer->Covered(v.x1, v.y1, v.x2, v.y2);
}

void GraphicsDevice::ClearDevice() {
  Impl& d = *impl_;
  if (!d.open()) return;
  // Written straight to the surface, so the viewport does not limit it. The viewport itself stays
  // in force; only the position returns to its origin.
  std::fill(d.surface->pixels().begin(), d.surface->pixels().end(), uint8_t{0});
  d.st.cp_x = 0;
  d.st.cp_y = 0;
  d.surface->Touch();
  if (d.text_observer != nullptr) d.text_observer->Covered(0, 0, d.MaxX(), d.MaxY());
}

// ---------------------------------------------------------------------------------------------
// Drawing state.

void GraphicsDevice::SetColor(int color) { impl_->st.color = color & impl_->color_mask; }
int GraphicsDevice::GetColor() const { return impl_->st.color; }
// Nothing on the screen changes; Brush uses this colour for fill style 0.
void GraphicsDevice::SetBkColor(int color) { impl_->st.bk_color = color & impl_->color_mask; }

void GraphicsDevice::SetLineStyle(int line_style, uint16_t pattern, int thickness) {
  Impl& d = *impl_;
  // The range check also guards the table lookup below, which has entries for styles 0 to 3 only.
  if (line_style < 0 || line_style > kUserLine || (thickness != 1 && thickness != 3)) {
    d.result = grError;
    return;
  }
  d.st.line.line_style = line_style;
  // The caller's pattern counts only for style 4. Otherwise the table value is stored, so style 1
  // reads back as 0xCCCC whatever was passed.
  d.st.line.pattern =
      line_style == kUserLine ? pattern : kLinePatterns[static_cast<size_t>(line_style)];
  d.st.line.thickness = thickness;
}

LineSettingsType GraphicsDevice::GetLineSettings() const { return impl_->st.line; }

void GraphicsDevice::SetWriteMode(int mode) {
  // Only the lowest bit decides: 3 selects XOR, 2 selects copy.
  impl_->st.write_mode = (mode & 1) ? WriteMode::kXor : WriteMode::kCopy;
}

void GraphicsDevice::SetFillStyle(int pattern, int color) {
  Impl& d = *impl_;
  if (pattern < 0 || pattern > kUserFill) {
    d.result = grError;
    return;
  }
  d.st.fill.pattern = pattern;
  d.st.fill.color = color & d.color_mask;
}

void GraphicsDevice::SetFillPattern(const FillPatternType& pattern, int color) {
  // Selects the user style at once. The pattern survives a change to another style, so
  // SetFillStyle with 12 brings it back.
  impl_->st.user_pattern = pattern;
  impl_->st.fill.pattern = kUserFill;
  impl_->st.fill.color = color & impl_->color_mask;
}

FillSettingsType GraphicsDevice::GetFillSettings() const { return impl_->st.fill; }
FillPatternType GraphicsDevice::GetFillPattern() const { return impl_->st.user_pattern; }

DrawingSettings GraphicsDevice::GetDrawingSettings() const {
  const DrawState& st = impl_->st;
  // The values are positional and must follow the member order of DrawingSettings. The current
  // position and the aspect ratio are not saved.
  return {
      st.view, st.color,        st.bk_color, st.line,     st.write_mode == WriteMode::kXor ? 1 : 0,
      st.fill, st.user_pattern, st.text,     st.user_size};
}

// Stores the values without the setters' checks, so they must be ones GetDrawingSettings could
// return: LinePen and Brush index their tables with the line style and fill pattern. The current
// position stays, unlike after SetViewPort.
void GraphicsDevice::PutDrawingSettings(const DrawingSettings& settings) {
  DrawState& st = impl_->st;
  st.view = settings.view;
  st.color = settings.color;
  st.bk_color = settings.bk_color;
  st.line = settings.line;
  st.write_mode = settings.write_mode == 1 ? WriteMode::kXor : WriteMode::kCopy;
  st.fill = settings.fill;
  st.user_pattern = settings.user_pattern;
  st.text = settings.text;
  st.user_size = settings.user_size;
}

// ---------------------------------------------------------------------------------------------
// Primitives.

void GraphicsDevice::PutPixel(int x, int y, int color) {
  Impl& d = *impl_;
  if (!d.open()) return;
  d.MakeCanvas().Plot(d.Ax(x), d.Ay(y), d.Color(color), d.st.write_mode);
  d.surface->Touch();
}

int GraphicsDevice::GetPixel(int x, int y) const {
  const Impl& d = *impl_;
  if (!d.open()) return 0;
  const int ax = d.Ax(x);
  const int ay = d.Ay(y);
  // Tests the screen and not the viewport, so pixels outside a clipping viewport can still be
  // read. Off the screen the answer is 0, the same as for a pixel of colour 0.
  if (ax < 0 || ay < 0 || ax > d.MaxX() || ay > d.MaxY()) return 0;
  return d.surface->At(ax, ay);
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  d.MakeCanvas().Line(d.Ax(x1), d.Ay(y1), d.Ax(x2), d.Ay(y2), d.LinePen());
  d.surface->Touch();
}

void GraphicsDevice::LineTo(int x, int y) {
  // The position moves even if the line is clipped away. Two LineTo calls in a row both draw the
  // pixel they share, which shows in XOR mode.
  Line(impl_->st.cp_x, impl_->st.cp_y, x, y);
  impl_->st.cp_x = x;
  impl_->st.cp_y = y;
}

void GraphicsDevice::Rectangle(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  // The height tests and the one-row insets below need ordered corners.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Canvas canvas = d.MakeCanvas();
  const Pen pen = d.LinePen();
  const int ax1 = d.Ax(x1), ay1 = d.Ay(y1), ax2 = d.Ax(x2), ay2 = d.Ay(y2);
  // Each outline pixel once, so an XOR rectangle drawn twice leaves no trace at its corners.
  // Thick sides overlap at the corners instead of leaving notches.
  const int ext = pen.thickness >= 3 ? 1 : 0;
  canvas.Line(ax1 - ext, ay1, ax2 + ext, ay1, pen);
  if (ay2 != ay1) canvas.Line(ax1 - ext, ay2, ax2 + ext, ay2, pen);
  // The sides skip the rows already drawn by the top and bottom: with rows 10 and 12 each side is
  // just row 11.
  if (ay2 - ay1 >= 2) {
    canvas.Line(ax1, ay1 + 1, ax1, ay2 - 1, pen);
    if (ax2 != ax1) canvas.Line(ax2, ay1 + 1, ax2, ay2 - 1, pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::Circle(int x, int y, int radius) {
  Impl& d = *impl_;
  if (!d.open()) return;
  // Only the vertical radius is scaled: radius 100 with aspect 5000 to 10000 gives 50.
  const int ry = d.VerticalRadius(radius);
  Pen pen = d.LinePen();
  pen.pattern = 0xFFFF;  // circles are always solid; only the thickness applies
  d.MakeCanvas().Ellipse(d.Ax(x), d.Ay(y), radius, ry, pen);
  d.surface->Touch();
}

void GraphicsDevice::Arc(int x, int y, int start_angle, int end_angle, int radius) {
  Impl& d = *impl_;
  if (!d.open()) return;
  const int ry = d.VerticalRadius(radius);
  // Unlike Circle, this keeps the line pattern, which runs through the outline points in order of
  // their angle from the start. Equal angles draw the full turn.
  d.MakeCanvas().EllipseArc(d.Ax(x), d.Ay(y), radius, ry, start_angle, end_angle, d.LinePen());
  d.surface->Touch();
}

void GraphicsDevice::DrawPoly(std::span<const PointType> points) {
  Impl& d = *impl_;
  if (!d.open() || points.empty()) return;
  Canvas canvas = d.MakeCanvas();
  const Pen pen = d.LinePen();
  // The loop below needs pairs, so a lone point is drawn as a line of zero length.
  if (points.size() == 1) {
    canvas.Line(d.Ax(points[0].x), d.Ay(points[0].y), d.Ax(points[0].x), d.Ay(points[0].y), pen);
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    canvas.Line(d.Ax(points[i].x), d.Ay(points[i].y), d.Ax(points[i + 1].x), d.Ay(points[i + 1].y),
                pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::FillPoly(std::span<const PointType> points) {
  Impl& d = *impl_;
  if (!d.open() || points.empty()) return;
  std::vector<PointType> closed(points.begin(), points.end());
  for (PointType& p : closed) {
    p.x = d.Ax(p.x);
    p.y = d.Ay(p.y);
  }
  Canvas canvas = d.MakeCanvas();
  // Filled first so that the outline lies on top. FillPolygon joins the last point to the first by
  // itself and leaves horizontal edges to the outline.
  canvas.FillPolygon(closed, d.Brush());
  // A list the caller already closed gets no extra point, as a zero-length line would flip its
  // pixel once more in XOR mode.
  if (closed.front().x != closed.back().x || closed.front().y != closed.back().y) {
    closed.push_back(closed.front());
  }
  const Pen pen = d.LinePen();
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    canvas.Line(closed[i].x, closed[i].y, closed[i + 1].x, closed[i + 1].y, pen);
  }
  d.surface->Touch();
}

void GraphicsDevice::Bar(int x1, int y1, int x2, int y2) {
  Impl& d = *impl_;
  if (!d.open()) return;
  // Takes the corners in either order. The fill ignores the write mode.
  d.MakeCanvas().FillRect(d.Ax(x1), d.Ay(y1), d.Ax(x2), d.Ay(y2), d.Brush());
  d.surface->Touch();
  // The observer gets ordered screen corners, before clipping.
  if (d.text_observer != nullptr) {
    d.text_observer->Covered(std::min(d.Ax(x1), d.Ax(x2)), std::min(d.Ay(y1), d.Ay(y2)),
                             std::max(d.Ax(x1), d.Ax(x2)), std::max(d.Ay(y1), d.Ay(y2)));
  }
}

}  // namespace rastex
