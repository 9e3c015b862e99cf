// Ownership of libpng's structures, whose errors arrive as EBadData.
#pragma once

#include <png.h>

#include <cstddef>

namespace kovra {

// The most image data that passes between the library and a stream at once.
inline constexpr size_t kPngBlockSize = 64 * 1024;

class PngHandles {
 public:
  enum class Use { kRead, kWrite };

  explicit PngHandles(Use use);
  PngHandles(const PngHandles&) = delete;
  PngHandles& operator=(const PngHandles&) = delete;
  ~PngHandles() { Destroy(); }

 protected:
  png_struct* png_ = nullptr;
  png_info* info_ = nullptr;

 private:
  void Destroy();

  Use use_;
};

}  // namespace kovra
