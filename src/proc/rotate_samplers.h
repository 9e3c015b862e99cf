// The ways to sample an image at a free angle. Each takes an image that is not empty and an angle
// within one turn either way, and gives new pixels in the source's kind of storage.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

// The samplers that blend take kv24RGB or one byte per pixel, whose background is the blue byte.
TKvBitmap ShearedCopy(const TKvBitmap& source, double angle, bool antiAlias, TRGBPixel background,
                      TKvProgressRecord& progress);
TKvBitmap InterpolatedCopy(const TKvBitmap& source, double angle, bool bicubic,
                           TRGBPixel background, TKvProgressRecord& progress);

// These differ in how the canvas is sized and the coordinates are rounded.
enum class NearestGrid : uint8_t {
  kFourDecimals,  // That of 1-bit images.
  kFramed,        // The image turns inside a frame of background, which is cut off afterwards.
  kUnframed,
};

// Any format. The background is a value of TKvBitmap::Fill.
TKvBitmap NearestCopy(const TKvBitmap& source, double angle, NearestGrid grid, double background,
                      TKvProgressRecord& progress);

}  // namespace kovra
