// Pixels as plain bytes, for kernels that move them without caring what they mean.
#pragma once

#include <array>

#include "model/pixel.h"

namespace kovra {

template <size_t kBytes>
using RawPixel = std::array<uint8_t, kBytes>;

// Calls `work` with a RawPixel of the format's size; not at all for kv1g.
template <class Work>
void WithRawPixel(TKvPixelFormat format, Work work) {
  switch (PixelFormatBitCount(format) / 8) {
    case 1: return work(RawPixel<1>{});
    case 2: return work(RawPixel<2>{});
    case 3: return work(RawPixel<3>{});
    case 4: return work(RawPixel<4>{});
    case 6: return work(RawPixel<6>{});
    default: return;
  }
}

}  // namespace kovra
