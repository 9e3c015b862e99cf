// Runs a fuzz target on one file, or on every file of a folder, without libFuzzer.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>
#include <vector>

using FuzzTarget = int(const uint8_t* data, size_t size);

#define KOVRA_FUZZ_TARGET(name) extern "C" FuzzTarget Fuzz_##name;
#include "fuzz_targets.inc"
#undef KOVRA_FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsAt(const fs::path& path) {
  if (fs::is_regular_file(path)) return {path};
  if (!fs::is_directory(path)) return {};
  return {fs::directory_iterator(path), fs::directory_iterator()};
}

void Replay(FuzzTarget* target, const fs::path& input) {
  // Flushed, so that the last line names the input that crashed.
  std::cout << input.string() << '\n' << std::flush;
  // A block of the exact size lets the sanitizer see a read past the end.
  std::vector<uint8_t> bytes(fs::file_size(input));
  std::ifstream file(input, std::ios::binary);
  file.exceptions(std::ios::failbit);
  file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
  target(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string_view, FuzzTarget*> targets = {
#define KOVRA_FUZZ_TARGET(name) {#name, Fuzz_##name},
#include "fuzz_targets.inc"
  };
  if (argc != 3 || !targets.contains(argv[1])) {
    std::cerr << "usage: kovra_replay TARGET FILE|FOLDER\n";
    return 2;
  }
  const std::vector<fs::path> inputs = InputsAt(argv[2]);
  if (inputs.empty()) {
    std::cerr << "no seeds in " << argv[2] << '\n';
    return 1;
  }
  for (const fs::path& input : inputs) Replay(targets.at(argv[1]), input);
  return 0;
}
