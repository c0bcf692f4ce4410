// The picture reader over arbitrary program files: whatever the bytes, it draws inside the screen,
// never reads or writes outside its buffers (the sanitizers watch), and ends only normally or with
// one of its documented run-time errors (100 short read, 201 range, 203 heap). Input: the whole
// program file; the picture is looked for at offset 0 behind its load image, drawn positive and
// negative.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "pictures/picture_reader.h"
#include "platform/pc/pc.h"
#include "support/program_rig.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace {

const std::string& FixturePath() {
  static const std::string path = (rastex::testing::PrivateTempDir() / "picture_fuzz.bin").string();
  return path;
}

void Read(rastex::testing::ProgramRig& rig, bool positive) {
  rastex::DacPalette palette;
  try {
    rastex::ReadAppendedPicture(rig.p, 0, 2, 1, positive, palette);
  } catch (const rastex::ProgramHalt& halt) {
    if (halt.code == 100 || halt.code == 201 || halt.code == 203) return;
    std::cerr << "picture reader: undocumented exit code " << halt.code << "\n";
    std::abort();
  }
  for (uint8_t v : palette.rgb) {
    if (v > 63) {
      std::cerr << "picture reader: palette value " << int{v} << " beyond the DAC's range\n";
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(FixturePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const bool positive : {true, false}) {
    rastex::testing::ProgramRig rig;
    rig.OpenMenu(2);
    rig.pc.SetProgramPath(FixturePath());
    Read(rig, positive);
  }
  return 0;
}
