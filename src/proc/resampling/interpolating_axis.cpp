/*
 * Blends two neighbouring source pixels into each destination pixel, with the fraction held as an
 * integer in units of 1/131072. The constructor stores a run and a fraction under the same index
 * for each destination pixel, and Across and Down read the fraction back and hand pairs of samples
 * to Between. InterpolatingAxis turns the requested rounding into a template argument, so the
 * pixel loops never test it.
 */
#include "proc/resampling/axis.h"
#include "proc/resampling/engines.h"

namespace kovra {
namespace {

constexpr int kFractionBits = 17;
constexpr int kOne = 1 << kFractionBits;

template <StepRounding kRounding>
class LinearAxis final : public Axis {
 public:
  LinearAxis(int sourceLength, int destLength) {
    const double scale = static_cast<double>(destLength) / sourceLength;
    for (int i = 0; i < destLength; ++i) {
      const double position = i / scale;
      const int first = std::min(Trunc(position), sourceLength - 1);
      // The last source pixel has no neighbour after it, so its run is that pixel alone with
      // fraction 0. From 2 pixels to 4, the positions 0, 0.5, 1 and 1.5 give the fractions 0,
      // 65536, 0 and 0.
      const bool atEdge = first == sourceLength - 1;
      runs_.push_back({first, atEdge ? 1 : 2});
      fractions_.push_back(atEdge ? 0 : Trunc((position - first) * kOne));
    }
  }

  void Across(TKvPixelFormat format, const uint8_t* in, uint8_t* out) const override {
    WithSampleLayout(format, [&]<class Sample, int kChannels>(SampleLayout<Sample, kChannels>) {
      auto* result = reinterpret_cast<Sample*>(out);
      const int* fractions = fractions_.data();
      for (const Run run : runs_) {
        const Sample* pixel = reinterpret_cast<const Sample*>(in) + run.first * kChannels;
        const int fraction = *fractions++;
        // In a run of one pixel the second sample lies past the end of the row. The spare bytes
        // make it readable, and fraction 0 cancels it.
        for (int c = 0; c < kChannels; ++c) {
          *result++ = Between(pixel[c], pixel[c + kChannels], fraction);
        }
      }
    });
  }

  void Down(TKvPixelFormat format, int y, std::span<const uint8_t* const> rows,
            ByteSpan out) const override {
    WithSampleLayout(format, [&]<class Sample, int kChannels>(SampleLayout<Sample, kChannels>) {
      // With a single row in the run, front and back are the same row.
      const auto* upper = reinterpret_cast<const Sample*>(rows.front());
      const auto* lower = reinterpret_cast<const Sample*>(rows.back());
      const int fraction = fractions_[y];
      for (Sample& result : SpanOf<Sample>(out)) result = Between(*upper++, *lower++, fraction);
    });
  }

 private:
  template <class Sample>
  static Sample Between(Sample a, Sample b, int fraction) {
    using Wide = std::conditional_t<sizeof(Sample) == 1, int, int64_t>;
    // A 16-bit difference times the fraction can pass 32 bits, hence the wider type. From 20 to 15
    // at fraction 65536 the step is -2.5 units, so kDown gives 17 and kTowardZero 18.
    const Wide step = Wide{b - a} * fraction;
    return static_cast<Sample>(
        a + (kRounding == StepRounding::kDown ? step >> kFractionBits : step / kOne));
  }

  std::vector<int> fractions_;
};

}  // namespace

std::unique_ptr<Axis> InterpolatingAxis(int sourceLength, int destLength, StepRounding rounding) {
  if (rounding == StepRounding::kDown) {
    return std::make_unique<LinearAxis<StepRounding::kDown>>(sourceLength, destLength);
  }
  return std::make_unique<LinearAxis<StepRounding::kTowardZero>>(sourceLength, destLength);
}

}  // namespace kovra
