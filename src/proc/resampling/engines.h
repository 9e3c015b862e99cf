// What the resampling engines share, and their forms for any format whose samples can be mixed.
#pragma once

#include "proc/resample.h"

namespace kovra {

template <class SampleType, int kChannelCount>
struct SampleLayout {
  using Sample = SampleType;
  static constexpr int kChannels = kChannelCount;
};

constexpr bool HasMixableSamples(TKvPixelFormat format) {
  return PixelFormatSet{kv8g, kv16g, kv24RGB, kvCMYK, kvRGB48, kv32RGB}.Contains(format);
}

// Calls work(SampleLayout) for a format with mixable samples.
template <class Work>
void WithSampleLayout(TKvPixelFormat format, Work work) {
  switch (format) {
    case kv8g: return work(SampleLayout<uint8_t, 1>{});
    case kv16g: return work(SampleLayout<uint16_t, 1>{});
    case kv24RGB: return work(SampleLayout<uint8_t, 3>{});
    case kvRGB48: return work(SampleLayout<uint16_t, 3>{});
    default: return work(SampleLayout<uint8_t, 4>{});
  }
}

// Brings `dest` to the format of the result; false when there is nothing to draw.
inline bool PrepareResult(const TKvBitmap& source, TKvBitmap& dest, TKvPixelFormat format) {
  if (source.IsEmpty() || dest.IsEmpty()) return false;
  if (dest.GetPixelFormat() != format) dest.AllocateFresh(dest.GetSize(), format);
  dest.Full = false;
  return true;
}

// These two also take kv1g, and give gray in kv24RGB for it.
void ResampleByKernel(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                      TKvProgressRecord& progress);
void ResampleFastLinear(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress);

void ResampleArea(const TKvBitmap& source, TKvBitmap& dest, bool bicubic,
                  TKvProgressRecord& progress);

// For any pixel format.
void ProjectToBW(const TKvBitmap& source, TKvBitmap& dest, bool whiteWins,
                 TKvProgressRecord& progress);

}  // namespace kovra
