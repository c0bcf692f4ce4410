// Reading the title picture from the program file: decoding it line by line and drawing each line
// at 640x480, against ImageMagick's `convert` decoding the same PCX file (process start included;
// its start-up alone is timed too, so the difference is its decode).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frame/layout.h"
#include "frame/program.h"
#include "pictures/picture_reader.h"
#include "platform/graph/driver_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

// The pictures the build made: <build>/generated, beside <build>/bench.
fs::path GeneratedDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "generated";
}

// A program file with nothing in front of the pictures: the title lies at offset 14457.
std::string ProgramFileWithPictures() {
  const fs::path path =
      fs::temp_directory_path() / ("rastex_bench_pictures_" + std::to_string(getpid()));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const char* name : {"text_sample.pcx", "title.pcx"}) {
    std::ifstream in(GeneratedDir() / name, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + (GeneratedDir() / name).string());
    out << in.rdbuf();
  }
  return path.string();
}

class Rig {
 public:
  Rig() : pc_(host_), gd_(pc_.Video()), p_(pc_, gd_) {
    p_.frame.driver256 = static_cast<int16_t>(gd_.InstallUserDriver("SVGA256M", [] { return 2; }));
    gd_.RegisterDriverImage(LinkedSvga256Driver());
    int driver = p_.frame.driver256;
    int mode = 2;  // 640x480
    gd_.InitGraph(driver, mode, "");
    if (gd_.GraphResult() != grOk) throw std::runtime_error("cannot open 640x480");
    p_.frame.current_driver = static_cast<int16_t>(driver);
    p_.frame.current_mode = 2;
    ComputeLayout(p_);
  }
  Program& p() { return p_; }
  Pc& pc() { return pc_; }

 private:
  ScriptedHost host_;
  Pc pc_;
  GraphicsDevice gd_;
  Program p_;
};

void BM_ReadTitlePicture(benchmark::State& state) {
  Rig rig;
  const std::string file = ProgramFileWithPictures();
  rig.pc().SetProgramPath(file);
  DacPalette palette;
  for (auto _ : state) {
    ReadAppendedPicture(rig.p(), kTitlePictureOffset, 0, 0, true, palette);
    benchmark::DoNotOptimize(rig.p().gd.Frame()->Row(479)[639]);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
  fs::remove(file);
}
BENCHMARK(BM_ReadTitlePicture)->Unit(benchmark::kMillisecond);

void RunCommand(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      break;
    }
  }
}

void BM_ImageMagickDecodeTitle(benchmark::State& state) {
  RunCommand(state, "convert '" + (GeneratedDir() / "title.pcx").string() + "' null: 2>/dev/null");
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ImageMagickDecodeTitle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_ImageMagickStartOnly(benchmark::State& state) {
  RunCommand(state, "convert xc:black null: 2>/dev/null");
}
BENCHMARK(BM_ImageMagickStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace rastex
