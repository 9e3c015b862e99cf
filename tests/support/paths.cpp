/*
 * Builds paths from the folder of the running program, so the working directory does not matter.
 * Input paths are checked for existence before they are returned, while scratch paths are not,
 * since tests create those files. The scratch folder comes into being at the first request and is
 * shared by all later ones.
 */
#include "support/paths.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace kovra {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // create_directory returns false for a folder that is already there, so another number is
    // drawn and no two processes share one. Other errors throw.
    do {
      path_ = fs::temp_directory_path() / ("kovra-tests-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    // A destructor must not throw, so a file that cannot be removed is left behind.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

fs::path BinaryFolder() {
#ifdef _WIN32
  return fs::path(_pgmptr).parent_path();
#else
  return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

// A missing input must not pass for a file that a reader was right to refuse.
fs::path Existing(const fs::path& path) {
  if (!fs::exists(path)) throw std::runtime_error("no such file: " + path.string());
  return path.lexically_normal();
}

}  // namespace

fs::path FixturePath(const fs::path& name) {
  return Existing(BinaryFolder() / KOVRA_CHECKOUT_FROM_BIN / "build/fixtures" / name);
}

fs::path CheckoutPath(const fs::path& name) {
  return Existing(BinaryFolder() / KOVRA_CHECKOUT_FROM_BIN / name);
}

fs::path DataPath(const fs::path& name) { return CheckoutPath(fs::path("tests/data") / name); }

fs::path BinaryPath(const fs::path& name) { return Existing(BinaryFolder() / name); }

fs::path ScratchPath(const fs::path& name) {
  static const ScratchFolder folder;
  return (folder.Path() / name).lexically_normal();
}

}  // namespace kovra
