// What the fuzz target of every reader does with its input.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

inline constexpr int64_t kMostFuzzedPixels = 16'000'000;

using FuzzedReader = void (*)(TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&,
                              bool paramsOnly);

// Reads the parameters and then, unless they declare more than 16 megapixels, the image: as
// colours, in its native pixel format, and into a platform bitmap; a large one in only one of these
// ways. `setUp` may set reading options.
void FuzzReader(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&) = nullptr);

}  // namespace kovra
