// picgen: makes the program's two pictures at build time and appends them to its executables.
//
//   picgen text OUT.pcx        the text sample, exactly the size the title picture's offset needs
//   picgen title OUT.pcx       the title picture
//   picgen append EXE PCX...   appends the pictures behind EXE, unless they are there already
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "pcx_writer.h"
#include "text_sample.h"
#include "title_picture.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data, bool append) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out.flush());
}

int Fail(const std::string& what) {
  std::cerr << "picgen: " << what << "\n";
  return 1;
}

int MakeText(const std::string& out) {
  picgen::IndexedPicture picture;
  std::string error;
  if (!picgen::MakeTextSample(picture, error)) return Fail(error);
  const auto plain = picgen::EncodePcx(picture);
  const auto file = picgen::EncodePcxToSize(picture, picgen::kSampleFileSize);
  if (!file) {
    return Fail("the text sample encodes to " + std::to_string(plain.size()) +
                " bytes, more than the " + std::to_string(picgen::kSampleFileSize) +
                " its place allows");
  }
  if (!WriteFile(out, *file, false)) return Fail("cannot write " + out);
  return 0;
}

int MakeTitle(const std::string& out) {
  if (!WriteFile(out, picgen::EncodePcx(picgen::MakeTitlePicture()), false)) {
    return Fail("cannot write " + out);
  }
  return 0;
}

// Idempotent, so that a build step run twice on the same executable leaves it as once.
int Append(const std::string& exe, const std::vector<std::string>& pictures) {
  std::vector<uint8_t> tail;
  for (const std::string& path : pictures) {
    const auto data = ReadFile(path);
    if (data.empty()) return Fail("cannot read " + path);
    tail.insert(tail.end(), data.begin(), data.end());
  }
  const auto image = ReadFile(exe);
  if (image.empty()) return Fail("cannot read " + exe);
  if (image.size() >= tail.size() &&
      std::equal(tail.begin(), tail.end(), image.end() - static_cast<long>(tail.size()))) {
    return 0;
  }
  if (!WriteFile(exe, tail, true)) return Fail("cannot append to " + exe);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "text") return MakeText(args[1]);
  if (args.size() == 2 && args[0] == "title") return MakeTitle(args[1]);
  if (args.size() >= 3 && args[0] == "append") {
    return Append(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  return Fail("usage: picgen text OUT | picgen title OUT | picgen append EXE PCX...");
}
