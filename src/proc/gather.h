// Stretching by the nearest pixel: maps of columns and rows, and picking pixels through them.
#pragma once

#include "platform/bytes.h"
#include "platform/geometry.h"

namespace kovra {

// A step of one source pixel for each destination pixel, in fixed point.
inline constexpr int kStepBits = 14;
inline constexpr int64_t kUnitStep = 1 << kStepBits;

constexpr int64_t FixedStep(int64_t sourceLength, int64_t destLength) {
  return sourceLength * kUnitStep / destLength;
}

// The pixels from `begin` up to `end` in one direction of a rectangle.
struct Extent {
  int64_t begin;
  int64_t end;

  constexpr int64_t Length() const { return end - begin; }
};

constexpr Extent ColumnsOf(Rect rect) { return {rect.left, rect.right}; }
constexpr Extent RowsOf(Rect rect) { return {rect.top, rect.bottom}; }

// The source pixels of neighbouring destination pixels, from `first` on.
struct StretchMap {
  int first = 0;
  std::vector<int> sources;
};

// Stretches by fixed-point steps, and leaves out what lies outside either image.
StretchMap MapByFixedSteps(Extent dest, int destLimit, Extent source, int sourceLimit);

// Pixel i of `dest` becomes pixel columns[i] of `source`, for the depth of any pixel format.
void GatherPixels(ByteSpan dest, const uint8_t* source, std::span<const int> columns, int bitCount);

}  // namespace kovra
