// rastex-shot: runs rastex headless on a key script and writes the screen it ends on.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "edid_file.h"
#include "export.h"
#include "help.h"
#include "motion.h"
#include "options.h"
#include "run.h"
#include "usage.h"

namespace rastex::shot {
namespace {

int Main(const std::vector<std::string>& args) {
  ShotOptions options;
  bool help = false;
  // UsageError does not derive from std::exception, so it needs a handler of its own.
  try {
    options = ParseCommandLine(args, help);
  } catch (const UsageError& e) {
    Complain(e.message);
    return kUsageError;
  }
  // ParseCommandLine reads on after --help, so a bad argument beside it ends in the usage error
  // above and not in the help text.
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  if (!options.describe_edid.empty()) return DescribeEdidFile(options.describe_edid);
  if (options.motion == "list") return ListMotionPatterns();
  // A named motion pattern wins over --all, and --all over a single shot. A std::exception out of
  // any of them becomes kRunFailed.
  try {
    if (!options.motion.empty()) return WriteMotionFrames(options);
    return options.export_dir.empty() ? RunShot(options) : ExportAll(options);
  } catch (const std::exception& e) {
    Complain(std::string("the run failed: ") + e.what());
    return kRunFailed;
  }
}

}  // namespace
}  // namespace rastex::shot

int main(int argc, char** argv) { return rastex::shot::Main({argv + 1, argv + argc}); }
