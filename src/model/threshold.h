// Reduction of an image of any pixel format to one bit, by a threshold or by ordered dither.
#pragma once

#include <array>

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

// Besides a gray level, a threshold can be one of these.
inline constexpr int kMeanColorThreshold = -1;
inline constexpr int kMaxEntropyThreshold = -2;

// `dest` is kv1g and of the source's size. Gray at or above the threshold becomes white.
void ThresholdTo1Bit(const TKvBitmap& source, TKvBitmap& dest, int threshold,
                     TKvProgressRecord& progress);

// The matrix leaves one dot in 64 on white, unless near-white is kept clean.
enum class NearWhite : uint8_t { kDithered, kKeptClean };

void OrderedDitherTo1Bit(const TKvBitmap& source, TKvBitmap& dest, NearWhite nearWhite,
                         TKvProgressRecord& progress);

// A kv1g image counts in the bins 0 and 1.
std::array<uint32_t, 256> GrayHistogram(const TKvBitmap& bitmap);

TRGBPixel AverageColor(const TKvBitmap& bitmap);

}  // namespace kovra
