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
#include "support/program_rig.h"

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

// A program with graphics open at 640x480 with 256 colours.
struct Rig : testing::ProgramRig {
  Rig() { Open(2); }
};

void BM_ReadTitlePicture(benchmark::State& state) {
  Rig rig;
  const std::string file = ProgramFileWithPictures();
  rig.pc.SetProgramPath(file);
  DacPalette palette;
  for (auto _ : state) {
    ReadAppendedPicture(rig.p, kTitlePictureOffset, 0, 0, true, palette);
    benchmark::DoNotOptimize(rig.p.gd.Frame()->Row(479)[639]);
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
