// A stand-in for libFuzzer where the compiler has none: runs a fuzz target's
// LLVMFuzzerTestOneInput on every seed of its corpus, then on mutations of them, for a bounded
// time or number of runs. It takes the libFuzzer flags the tests use (-max_total_time=S,
// -runs=N, -seed=N, -max_len=N) and any number of corpus directories or files, so ctest calls
// both kinds of build the same way. A failing input aborts the run (an assertion, or a sanitizer
// where the build has one); the input under test is always in ./crash-candidate, so the one
// that failed is left there.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
  double max_seconds = 10;
  int64_t max_runs = -1;  // -1: until the time is up
  uint32_t seed = 1;
  size_t max_len = 4096;
  std::vector<std::string> inputs;
};

bool TakeFlag(std::string_view arg, std::string_view name, std::string* value) {
  if (arg.size() <= name.size() + 1 || arg.substr(0, name.size()) != name ||
      arg[name.size()] != '=') {
    return false;
  }
  *value = std::string(arg.substr(name.size() + 1));
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (TakeFlag(arg, "-max_total_time", &value)) {
      options.max_seconds = std::stod(value);
    } else if (TakeFlag(arg, "-runs", &value)) {
      options.max_runs = std::stoll(value);
    } else if (TakeFlag(arg, "-seed", &value)) {
      options.seed = static_cast<uint32_t>(std::stoul(value));
    } else if (TakeFlag(arg, "-max_len", &value)) {
      options.max_len = std::stoul(value);
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "random_driver: ignoring flag " << arg << "\n";
    } else {
      options.inputs.emplace_back(arg);
    }
  }
  return options;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> LoadCorpus(const std::vector<std::string>& inputs) {
  std::vector<std::filesystem::path> files;
  for (const auto& input : inputs) {
    if (std::filesystem::is_directory(input)) {
      for (const auto& entry : std::filesystem::directory_iterator(input)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(input)) {
      files.emplace_back(input);
    }
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  std::vector<Bytes> corpus;
  for (const auto& file : files) corpus.push_back(ReadFile(file));
  if (corpus.empty()) corpus.emplace_back();
  return corpus;
}

// The input under test is saved first, so a crash leaves it behind.
void RunOne(const Bytes& input) {
  {
    std::ofstream out("crash-candidate", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()),
              static_cast<std::streamsize>(input.size()));
  }
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Interesting bytes for text parsers: digits, separators, signs, the edges of a byte.
constexpr uint8_t kSpecialBytes[] = {'0', '1',  '9',  ',', ':',  '&',  ' ',  '/',  '-',
                                     '+', '\n', '\t', 0,   0x7F, 0x80, 0xC3, 0xE4, 0xFF};

Bytes Mutate(const std::vector<Bytes>& corpus, std::mt19937& rng, size_t max_len) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n == 0 ? 1 : n)); };
  Bytes data = corpus[pick(corpus.size())];
  const int rounds = 1 + static_cast<int>(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (!data.empty()) data[pick(data.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // set a byte to something interesting
        if (!data.empty()) {
          data[pick(data.size())] = kSpecialBytes[pick(std::size(kSpecialBytes))];
        }
        break;
      case 2:  // insert a random byte
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(pick(data.size() + 1)),
                    static_cast<uint8_t>(rng()));
        break;
      case 3:  // erase a run
        if (!data.empty()) {
          const size_t at = pick(data.size());
          const size_t n = std::min(data.size() - at, 1 + pick(8));
          data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 4: {  // splice in a piece of another seed
        const Bytes& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const size_t from = pick(other.size());
        const size_t n = std::min(other.size() - from, 1 + pick(16));
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(pick(data.size() + 1)),
                    other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      case 5:  // repeat a piece: long numbers, long names, many steps
        if (!data.empty()) {
          const size_t at = pick(data.size());
          const size_t n = std::min(data.size() - at, 1 + pick(4));
          const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + n));
          for (size_t k = 1 + pick(12); k > 0; --k) {
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
          }
        }
        break;
      default:  // cut the end off
        if (!data.empty()) data.resize(pick(data.size()));
        break;
    }
  }
  if (data.size() > max_len) data.resize(max_len);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::vector<Bytes> corpus = LoadCorpus(options.inputs);
  std::mt19937 rng(options.seed);
  const auto start = std::chrono::steady_clock::now();
  int64_t runs = 0;
  for (const Bytes& seed : corpus) {
    RunOne(seed);
    ++runs;
  }
  while (true) {
    if (options.max_runs >= 0 && runs >= options.max_runs) break;
    if ((runs & 63) == 0) {
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      if (spent.count() >= options.max_seconds) break;
    }
    RunOne(Mutate(corpus, rng, options.max_len));
    ++runs;
  }
  std::remove("crash-candidate");
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::cout << "random_driver: " << runs << " runs (" << corpus.size() << " seeds) in "
            << spent.count() << " s, no failure\n";
  return 0;
}
