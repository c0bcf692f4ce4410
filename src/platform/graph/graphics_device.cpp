/*
 * Finds a driver, sets its mode on the video card and keeps the outcome for the caller to query.
 * Drivers are first installed by name, then given an image under that name, and only then can
 * InitGraph open one of the image's modes. The calls share one Impl, which holds the driver list,
 * the fonts, the current surface and the last result code. A failing call leaves its code there
 * until GraphResult reads it or a later call overwrites it.
 */
#include "platform/graph/graphics_device.h"

#include <cctype>
#include <new>
#include <string>

#include "platform/graph/graphics_device_impl.h"

namespace rastex {
namespace {

using graph_device::InstalledDriver;
using graph_device::kDetectedOffset;
using graph_device::kFirstUserDriver;
using graph_device::kMaxFonts;
using graph_device::kMaxUserDrivers;

struct ErrorText {
  int code;
  const char* text;
};
// Searched by code, not indexed: the codes jump from -14 to -18.
constexpr std::array<ErrorText, 16> kErrorTexts = {{
    {grOk, "No error"},
    {grNoInitGraph, "Graphics not initialized (use InitGraph)"},
    {grNotDetected, "Graphics hardware not detected"},
    {grFileNotFound, "Device driver not registered"},
    {grInvalidDriver, "Invalid device driver"},
    {grNoLoadMem, "Not enough memory to load driver"},
    {grNoScanMem, "Out of memory in scan fill"},
    {grNoFloodMem, "Out of memory in flood fill"},
    {grFontNotFound, "Font not registered"},
    {grNoFontMem, "Not enough memory to load font"},
    {grInvalidMode, "Invalid graphics mode for selected driver"},
    {grError, "Graphics error"},
    {grIOerror, "Graphics I/O error"},
    {grInvalidFont, "Invalid font image"},
    {grInvalidFontNum, "Invalid font number"},
    {grInvalidVersion, "Invalid driver version"},
}};

std::string UpperCase(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, which a plain char above 127 can be; hence the
  // detour through unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

GraphicsDevice::GraphicsDevice(VideoCard& card) : impl_(std::make_unique<Impl>(card)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
GraphicsDevice::~GraphicsDevice() = default;

// ---------------------------------------------------------------------------------------------
// Drivers, fonts, mode setting.

int GraphicsDevice::InstallUserDriver(std::string_view name, std::function<int()> detect) {
  const std::string upper = UpperCase(name);
  auto& drivers = impl_->drivers;
  for (size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == upper) {
      // Installing a known name again swaps the detect function but keeps the number and any image
      // already registered.
      drivers[i].detect = std::move(detect);
      return kFirstUserDriver + static_cast<int>(i);
    }
  }
  if (static_cast<int>(drivers.size()) >= kMaxUserDrivers) {
    impl_->result = grError;
    return grError;
  }
  drivers.push_back(InstalledDriver{upper, std::move(detect), nullptr});
  return kFirstUserDriver + static_cast<int>(drivers.size()) - 1;
}

int GraphicsDevice::RegisterDriverImage(const DriverImage& image) {
  const std::string upper = UpperCase(image.name);
  auto& drivers = impl_->drivers;
  for (size_t i = 0; i < drivers.size(); ++i) {
    if (drivers[i].name == upper) {
      if (image.modes.empty() || (image.colors != 16 && image.colors != 256)) {
        impl_->result = grInvalidDriver;
        return grInvalidDriver;
      }
      // Only the address is kept, so the image must outlive its use by the device. The same goes
      // for fonts.
      drivers[i].image = &image;
      return kFirstUserDriver + static_cast<int>(i);
    }
  }
  impl_->result = grInvalidDriver;
  return grInvalidDriver;
}

int GraphicsDevice::RegisterFontImage(const FontImage& font) {
  // Number 0 is refused because it belongs to the bitmap font.
  if (font.number <= 0 || font.number >= kMaxFonts) {
    impl_->result = grInvalidFontNum;
    return grInvalidFontNum;
  }
  if (font.glyphs.size() != 256 || font.scale_num <= 0 || font.scale_den <= 0) {
    impl_->result = grInvalidFont;
    return grInvalidFont;
  }
  for (const StrokeGlyph& g : font.glyphs) {
    // The sum is taken in size_t, so two 16-bit values cannot wrap. A glyph may end exactly at the
    // last vertex: first 10 and count 5 fit 15 points, but not 14.
    if (static_cast<size_t>(g.first) + g.count > font.points.size()) {
      impl_->result = grInvalidFont;
      return grInvalidFont;
    }
  }
  impl_->fonts[static_cast<size_t>(font.number)] = &font;
  return font.number;
}

void GraphicsDevice::DetectGraph(int& driver, int& mode) {
  // The emulated card is a VGA-compatible SuperVGA; its highest standard mode is 640x480.
  driver = kVga;
  mode = 2;
}

void GraphicsDevice::InitGraph(int& driver, int& mode, std::string_view /*driver_path*/) {
  Impl& d = *impl_;
  InstalledDriver* entry = nullptr;
  // The results wait in locals, so a failed call leaves the caller's mode as it was, and driver
  // too unless detection finds nothing.
  int chosen_mode = mode;
  int written_driver = driver;
  if (driver == kDetect) {
    for (size_t i = 0; i < d.drivers.size() && entry == nullptr; ++i) {
      if (!d.drivers[i].detect) continue;
      // A detect function returns the mode to open, or a negative number for no hardware. The
      // first driver in installation order that answers 0 or more wins, and later ones are not
      // asked.
      const int detected = d.drivers[i].detect();
      if (detected >= 0) {
        entry = &d.drivers[i];
        chosen_mode = detected;
        written_driver = kFirstUserDriver + static_cast<int>(i) - kDetectedOffset;
      }
    }
    if (entry == nullptr) {
      d.Close();
      d.result = grNotDetected;
      driver = grNotDetected;
      return;
    }
  } else {
    entry = d.DriverFor(driver);
    if (entry == nullptr) {
      d.Close();
      d.result = grInvalidDriver;
      return;
    }
  }
  if (entry->image == nullptr) {
    d.Close();
    d.result = grFileNotFound;
    return;
  }
  const DriverImage& image = *entry->image;
  // A mode from a detect function is checked like one from the caller. With eight modes, 0 to 7
  // pass.
  if (chosen_mode < 0 || chosen_mode >= static_cast<int>(image.modes.size())) {
    d.Close();
    d.result = grInvalidMode;
    return;
  }
  DriverMode m = image.modes[static_cast<size_t>(chosen_mode)];
  if (m == kNativeDriverMode) {
    const std::optional<DisplaySize> native = d.card.NativeSize();
    if (!native) {
      d.Close();
      d.result = grInvalidMode;
      return;
    }
    m = DriverMode{native->width, native->height};
  }
  std::string error;
  Surface* surface = nullptr;
  try {
    surface = d.card.SetGraphicsMode(m.width, m.height, &error);
  } catch (const std::bad_alloc&) {
    // A frame this large does not fit in the memory the process may have; the card is left in
    // text mode, and a caller may go back to a smaller size.
    d.card.SetTextMode();
    d.surface = nullptr;
    d.driver = nullptr;
    // GraphErrorMsg adds this text only for grNotDetected, so after grNoLoadMem it is read through
    // CardRefusal.
    d.card_error = "no memory for " + std::to_string(m.width) + "x" + std::to_string(m.height);
    d.result = grNoLoadMem;
    return;
  }
  if (surface == nullptr) {
    d.surface = nullptr;
    d.driver = nullptr;
    d.card_error = error;
    d.result = grNotDetected;
    return;
  }
  d.card_error.clear();
  d.surface = surface;
  d.driver = &image;
  // Doubles as the highest colour number, which GetMaxColor returns.
  d.color_mask = image.colors == 256 ? 255 : 15;
  d.ResetState(image, m);
  d.LoadDefaultPalette();
  surface->Touch();
  driver = written_driver;
  mode = chosen_mode;
  d.result = grOk;
}

// Reading clears the code, so a second call gives grOk; a caller that needs it twice must keep it.
int GraphicsDevice::GraphResult() {
  const int r = impl_->result;
  impl_->result = grOk;
  return r;
}

std::string GraphicsDevice::GraphErrorMsg(int code) const {
  for (const ErrorText& e : kErrorTexts) {
    if (e.code != code) continue;
    std::string text = e.text;
    if (code == grNotDetected && !impl_->card_error.empty()) {
      text += " (" + impl_->card_error + ")";
    }
    return text;
  }
  // A code outside the table still gets a text: -15 gives "Graphics error #-15".
  return "Graphics error #" + std::to_string(code);
}

const std::string& GraphicsDevice::CardRefusal() const { return impl_->card_error; }

void GraphicsDevice::CloseGraph() { impl_->Close(); }

bool GraphicsDevice::IsGraphicsOpen() const { return impl_->open(); }

int GraphicsDevice::GetMaxX() const { return impl_->MaxX(); }
int GraphicsDevice::GetMaxY() const { return impl_->MaxY(); }
int GraphicsDevice::GetMaxColor() const { return impl_->open() ? impl_->color_mask : 0; }

void GraphicsDevice::SetAspectRatio(int xasp, int yasp) {
  // Bad values are ignored without setting a result. The ratio scales the vertical radius by xasp
  // / yasp, so 9000 and 10000 turn 100 into 90, and a zero yasp would divide by zero.
  if (xasp <= 0 || yasp <= 0) return;
  impl_->st.xasp = xasp;
  impl_->st.yasp = yasp;
}

void GraphicsDevice::GetAspectRatio(int& xasp, int& yasp) const {
  xasp = impl_->st.xasp;
  yasp = impl_->st.yasp;
}

void GraphicsDevice::SetRGBPalette(int color, int red, int green, int blue) {
  // Values wrap instead of saturating: colour 256 addresses register 0, and an intensity of 64
  // becomes 0, with 63 the brightest.
  impl_->card.SetDacRegister(color & 255, static_cast<uint8_t>(red & 63),
                             static_cast<uint8_t>(green & 63), static_cast<uint8_t>(blue & 63));
}

const Surface* GraphicsDevice::Frame() const { return impl_->surface; }

}  // namespace rastex
