/*
 * Picks the target folder, saves the frame there and sends the outcome to the console's normal or
 * error stream.
 */
#include "platform/desktop/save_screen.h"

#include <ctime>

#include "platform/image/screenshot.h"

namespace rastex {

bool SaveShownScreen(const Surface& frame, const DacPalette& dac, const std::string& folder,
                     Language language, Console& console) {
  std::string warning;
  // A folder given by the caller skips the lookup, so the warning stays empty; a warning does not
  // stop the save.
  const std::string where = folder.empty() ? PicturesFolder(&warning) : folder;
  if (!warning.empty()) console.WriteError(warning + "\n");
  const ScreenshotResult result = SaveScreenshot(frame, dac, where, std::time(nullptr), language);
  if (result.saved) {
    console.Write(result.message);
  } else {
    console.WriteError(result.message);
  }
  return result.saved;
}

}  // namespace rastex
