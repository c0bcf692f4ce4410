// The picture reader over arbitrary program files: whatever the bytes, it draws inside the screen,
// never reads or writes outside its buffers (the sanitizers watch), and ends only normally or with
// one of its documented run-time errors (100 short read, 201 range, 203 heap). Input: the whole
// program file, read from memory; the picture is looked for at offset 0 behind its load image,
// drawn positive and negative.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <span>

#include "pictures/picture_reader.h"
#include "platform/file/read_file.h"
#include "platform/pc/pc.h"
#include "support/program_rig.h"

namespace {

void Read(rastex::testing::ProgramRig& rig, const rastex::ByteSource& file, bool positive) {
  rastex::DacPalette palette;
  try {
    rastex::ReadAppendedPicture(rig.p, file, 0, 2, 1, positive, palette);
  } catch (const rastex::ProgramStop& halt) {
    if (!halt.halted()) throw;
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

// One rig for the whole run (making one costs more than most inputs): without the exit chain a
// halt leaves graphics open, so the next input draws on the same screen. Only the run-time
// errors' lines pile up; past a megabyte the rig is made anew.
rastex::testing::ProgramRig& Rig() {
  constexpr size_t kMaxTranscript = 1 << 20;
  static rastex::testing::ProgramRig* rig = nullptr;
  if (rig == nullptr || rig->host.error_transcript().size() > kMaxTranscript) {
    delete rig;
    rig = new rastex::testing::ProgramRig;
    rig->OpenMenu(2);
    rig->pc.SetExitProc(nullptr);
  }
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rastex::MemoryBytes file(std::span<const uint8_t>(data, size));
  for (const bool positive : {true, false}) Read(Rig(), file, positive);
  return 0;
}
