// The working image: what the sensor saw, on its way to becoming a picture.
#pragma once

#include "codecs/lib/raw/camera.h"
#include "model/arithmetic.h"
#include "model/work_bitmap.h"

namespace kovra::raw {

// A sample for each colour, at about 14 bits; 0 for a colour that was not measured here.
using SensorPixel = std::array<uint16_t, kMaxColors>;

constexpr uint16_t ClampSample(int64_t value) {
  return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

// Truncates to 0 .. limit; what is not a number gives 0.
inline uint16_t LimitSample(double value, double limit) {
  return static_cast<uint16_t>(DoubleMin(DoubleMax(value, 0), limit));
}

class SensorImage {
 public:
  // At half size the four positions of each filter cell share one pixel, if there is a mosaic.
  SensorImage(const Camera& camera, bool halfSize)
      : black(camera.black),
        maximum(camera.maximum),
        filters_(camera.filters),
        shrink_(halfSize && camera.filters != kNoMosaic ? 1 : 0),
        pixels_((camera.size.width + shrink_) >> shrink_, (camera.size.height + shrink_) >> shrink_,
                8 * sizeof(SensorPixel)) {}

  Size GetSize() const { return {pixels_.Width(), pixels_.Height()}; }
  int Shrink() const { return shrink_; }

  // Whether each pixel has only the colour of its filter.
  bool IsMosaic() const { return filters_ != kNoMosaic && shrink_ == 0; }

  std::span<SensorPixel> Row(int y) {
    return SpanOf<SensorPixel>(ByteSpan(pixels_.GetScanline(y), pixels_.RowLen()));
  }

  // The sample of a position on the sensor.
  uint16_t& RawPixelAt(int row, int column) {
    return Row(row >> shrink_)[column >> shrink_][RawColorAt(filters_, row, column)];
  }

  // The samples of a sensor row, from a column on.
  void PutRun(int row, int column, std::span<const uint16_t> samples) {
    SensorPixel* const pixels = Row(row >> shrink_).data();
    const int colors[] = {RawColorAt(filters_, row, 0), RawColorAt(filters_, row, 1)};
    for (const uint16_t sample : samples) {
      pixels[column >> shrink_][colors[column & 1]] = sample;
      ++column;
    }
  }

  int black;
  int maximum;

  // A sensor whose rows run at 45 degrees lies here as a diamond, with its top in this column.
  std::optional<int> diamondTop;

 private:
  uint32_t filters_;
  int shrink_;
  TKvWorkBitmap pixels_;
};

}  // namespace kovra::raw
