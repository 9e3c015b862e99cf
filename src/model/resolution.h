// Resolutions as files state them, to and from dots per inch.
#pragma once

#include "model/params.h"

namespace kovra {

// A resolution that is missing or makes no sense becomes the default one.
void SetDpiFromPixelsPerMetre(TIOParamsVals& params, int64_t x, int64_t y);

// All that a file without a resolution or a palette says of its image.
void DescribeImage(TIOParamsVals& params, Size size, int bitsPerSample, int samplesPerPixel);

// The same for a file that states the bits of a whole pixel: 16 are 5-5-5, and 32 include alpha.
void DescribeImageOfDepth(TIOParamsVals& params, Size size, int bitsPerPixel);

// 0, which files take for "unknown", when no 32-bit field could hold the result.
int PixelsPerMetre(int dpi);

}  // namespace kovra
