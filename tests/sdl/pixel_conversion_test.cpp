// The one conversion of an indexed frame into a presenter's pixels: colours, placement, clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/presenter.h"

namespace rastex::sdl {
namespace {

using Format = std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)>;

// A null from SDL_AllocFormat stays a null pointer here, and unique_ptr calls no deleter for it,
// so the caller checks before use.
Format FormatOf(Uint32 format) { return Format(SDL_AllocFormat(format), SDL_FreeFormat); }

TEST(PixelConversionTest, DacColoursBecomeTheFormatsPixels) {
  DacPalette six;
  six.Entry(1)[0] = 63;  // full red in 6 bits
  // 32 of 63 must widen to 130 (0x82): a plain shift by two would give 128, and would leave full
  // red at 252 instead of 255.
  six.Entry(2)[1] = 32;
  DacPalette eight;
  eight.bits = 8;
  eight.Entry(1)[0] = 255;
  eight.Entry(2)[1] = 130;
  struct Case {
    const char* what;
    Uint32 format;
    // A reference, so both palettes have to outlive the table.
    const DacPalette& dac;
    uint32_t c0, c1, c2;
  };
  // Entry 0 is never set and is expected black. In RGB565 green keeps six bits: 130 >> 2 is 32,
  // and 32 << 5 gives 0x0400.
  const Case cases[] = {
      {"window surface, 6-bit DAC", SDL_PIXELFORMAT_RGB888, six, 0, 0xFF0000, 0x008200},
      {"texture with alpha is opaque", SDL_PIXELFORMAT_ARGB8888, six, 0xFF000000, 0xFFFF0000,
       0xFF008200},
      {"8-bit DAC keeps its values", SDL_PIXELFORMAT_RGB888, eight, 0, 0xFF0000, 0x008200},
      {"16-bit surface", SDL_PIXELFORMAT_RGB565, six, 0, 0xF800, 0x0400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Format format = FormatOf(c.format);
    ASSERT_NE(format, nullptr);
    const ColourTable colours = ColoursOf(c.dac, format.get());
    EXPECT_EQ(colours[0], c.c0);
    EXPECT_EQ(colours[1], c.c1);
    EXPECT_EQ(colours[2], c.c2);
  }
}

// A 4x3 frame whose pixel (x, y) has index 1 + x + 4y, into a target of `tw` x `th` at 4 bytes
// a pixel; colours[i] = i, target filled with 0xEE before.
struct Placed {
  SDL_Rect written;
  std::vector<uint32_t> pixels;
};
// `area` is in frame coordinates; `origin` is where frame pixel (0, 0) falls in the target and may
// be negative. The returned rectangle is in target coordinates.
Placed Place(SDL_Rect area, SDL_Point origin, int tw, int th) {
  Surface frame(4, 3);
  for (int y = 0; y < 3; ++y) {
    // Indices run from 1 to 12, each once and none equal to 0xEE, so a target pixel tells which
    // frame pixel it came from or that it was left alone.
    for (int x = 0; x < 4; ++x) frame.Row(y)[x] = static_cast<uint8_t>(1 + x + 4 * y);
  }
  ColourTable colours{};
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint32_t>(i);
  Placed out{{}, std::vector<uint32_t>(static_cast<size_t>(tw * th), 0xEE)};
  // The target points into out.pixels, so the vector must not be resized before PutFrame has run.
  // Rows follow without padding: the pitch is tw * 4 bytes.
  const PixelTarget target{reinterpret_cast<uint8_t*>(out.pixels.data()), tw * 4, 4, tw, th};
  out.written = PutFrame(frame, colours, area, origin, target);
  return out;
}

constexpr uint32_t E = 0xEE;

TEST(PixelConversionTest, TheFrameLandsWhereItsOriginSaysClippedToTheTarget) {
  struct Case {
    const char* what;
    SDL_Rect area;
    SDL_Point origin;
    int tw, th;
    SDL_Rect written;
    std::vector<uint32_t> pixels;
  };
  const SDL_Rect all{0, 0, 4, 3};
  // With origin (-1, -1) target pixel (0, 0) shows frame pixel (1, 1), index 1 + 1 + 4 = 6, and
  // its neighbour 7. The changed part asks for five rows from row 1, but frame and target end
  // after row 2, so two are written.
  const Case cases[] = {
      {"centred on a larger target", all, {1, 1}, 6, 5, {1, 1, 4, 3}, {E, E, E,  E,  E,  E,  //
                                                                       E, 1, 2,  3,  4,  E,  //
                                                                       E, 5, 6,  7,  8,  E,  //
                                                                       E, 9, 10, 11, 12, E,  //
                                                                       E, E, E,  E,  E,  E}},
      {"a target smaller than the frame keeps the middle",
       all,
       {-1, -1},
       2,
       1,
       {0, 0, 2, 1},
       {6, 7}},
      {"only the changed part",
       {1, 1, 2, 5},
       {0, 0},
       4,
       3,
       {1, 1, 2, 2},
       {E, E, E, E,  //
        E, 6, 7, E,  //
        E, 10, 11, E}},
      {"a frame wholly outside writes nothing",
       all,
       {5, 0},
       4,
       3,
       {0, 0, 0, 0},
       std::vector<uint32_t>(12, E)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Placed p = Place(c.area, c.origin, c.tw, c.th);
    // SDL_Rect is a C struct without operator==, hence member by member.
    EXPECT_EQ(p.written.x, c.written.x);
    EXPECT_EQ(p.written.y, c.written.y);
    EXPECT_EQ(p.written.w, c.written.w);
    EXPECT_EQ(p.written.h, c.written.h);
    // The whole buffer is compared, so a write outside the reported rectangle fails too.
    EXPECT_EQ(p.pixels, c.pixels);
  }
}

TEST(PixelConversionTest, NarrowPixelsTakeTheLowBytesOfTheColour) {
  Surface frame(2, 1);
  frame.Row(0)[0] = 1;
  frame.Row(0)[1] = 2;
  ColourTable colours{};
  colours[1] = 0x1234;
  colours[2] = 0xABCD;
  std::vector<uint16_t> pixels(2, 0);
  // Two pixels of two bytes make a pitch of 4, while the colours stay 32-bit entries.
  const PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 4, 2, 2, 1};
  PutFrame(frame, colours, {0, 0, 2, 1}, {0, 0}, target);
  EXPECT_EQ(pixels, (std::vector<uint16_t>{0x1234, 0xABCD}));
}

// SDL's dummy video driver gives windows a surface in memory: the window-surface presenter runs
// there without a display.
class WindowSurfacePresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver during initialisation, so the variable has to be set first.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("t", 0, 0, 6, 5, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, when there may be no window.
    // The window goes before the video subsystem it belongs to.
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
  }
  // The window surface's pixels as 0xRRGGBB.
  std::vector<uint32_t> Shown() {
    // The surface belongs to the window and is not freed here.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b;
        uint32_t pixel = 0;
        // Rows are stepped by pitch, which may exceed the width in bytes. Reading four bytes
        // relies on the pixel size the test asserts beforehand.
        std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        out.push_back(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
      }
    }
    return out;
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(WindowSurfacePresenterTest, TheWindowSurfaceShowsTheFrameCentredAndOnlyWhatChanged) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->format->BytesPerPixel, 4);
  // Blue marks what the presenter leaves alone: the 4x3 frame in the 6x5 window has a border of
  // one pixel, (6 - 4) / 2 and (5 - 3) / 2.
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0xEE));
  Surface frame(4, 3);
  for (uint8_t& p : frame.pixels()) p = 1;
  DacPalette dac;
  dac.bits = 8;
  dac.Entry(1)[0] = 0x11;
  dac.Entry(2)[1] = 0x22;
  const std::unique_ptr<Presenter> presenter = MakeWindowSurfacePresenter(window_, 4, 3);
  ASSERT_TRUE(presenter->Present({frame, dac}));
  constexpr uint32_t B = 0xEE, R = 0x110000, G = 0x002200;
  EXPECT_EQ(Shown(), (std::vector<uint32_t>{B, B, B, B, B, B,  //
                                            B, R, R, R, R, B,  //
                                            B, R, R, R, R, B,  //
                                            B, R, R, R, R, B,  //
                                            B, B, B, B, B, B}));
  // Every frame pixel changes, but only the rectangles passed below may reach the window; red
  // elsewhere proves the rest was not copied.
  for (uint8_t& p : frame.pixels()) p = 2;
  // The corners are inclusive: the first covers pixels 1 and 2 of row 0, the second the single
  // pixel (3, 2). In the window they land one further right and down.
  const FrameRect changed[] = {{1, 0, 2, 0}, {3, 2, 3, 2}};
  ASSERT_TRUE(presenter->Present({frame, dac, false, changed}));
  EXPECT_EQ(Shown(), (std::vector<uint32_t>{B, B, B, B, B, B,  //
                                            B, R, G, G, R, B,  //
                                            B, R, R, R, R, B,  //
                                            B, R, R, R, G, B,  //
                                            B, B, B, B, B, B}));
}

}  // namespace
}  // namespace rastex::sdl
