// What the resampling engines share, and their forms for any format whose samples can be mixed.
#pragma once

#include "model/work_budget.h"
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

// What any engine does grows with the pixels of both images and with each side of one times the
// crossing side of the other, which a box or a kernel spans when it shrinks. The dearest engine,
// bicubic averaging, took up to 21.5 ns for each of those.
inline constexpr WorkUnits kWorkPerResampledPixel = 24;

inline int64_t ResampledPixels(Size from, Size to) {
  const int64_t crossings = SaturatingAdd(SaturatingMultiply(from.width, to.height),
                                          SaturatingMultiply(to.width, from.height));
  return SaturatingAdd(SaturatingAdd(from.Area(), to.Area()), crossings);
}

// Brings `dest` to the format of the result, and charges the call for the work; false when there
// is nothing to draw.
inline bool PrepareResult(const TKvBitmap& source, TKvBitmap& dest, TKvPixelFormat format) {
  if (source.IsEmpty() || dest.IsEmpty()) return false;
  CallBudget().Spend(ResampledPixels(source.GetSize(), dest.GetSize()), kWorkPerResampledPixel);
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
