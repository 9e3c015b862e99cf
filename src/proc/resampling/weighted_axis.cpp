/*
 * Mixes runs of pixels with integer weights and divides by the sum of those weights. KernelAxis
 * lets a KernelSampler work out the weights around each destination pixel, AveragingAxis uses
 * equal ones, and both append them to a WeightedAxis through Add. Add has to be called once per
 * destination pixel in order, since runs and mixes are found by that position. Across and Down
 * then use vector code for 8-bit samples while every sum of weights is small enough, and 64-bit
 * totals otherwise.
 */
#include <emmintrin.h>

#include <limits>
#include <numeric>

#include "proc/resampling/axis.h"
#include "proc/resampling/engines.h"

namespace kovra {
namespace {

// Kernel weights are in units of 1/256.
constexpr double kWeightUnit = 256;

// Up to this sum of weights, a product with its reciprocal in single precision divides exactly.
constexpr int kMaxVectorSum = 4096;

// A rounded reciprocal can put an exact quotient just below its integer, and truncation would then
// lose 1. Adding half a unit to the total prevents that without reaching the next integer: for a
// sum of 3, a total of 6 gives 6.5 / 3, cut to 2, and 5 gives 5.5 / 3, cut to 1.
__m128i Quotients(__m128i totals, __m128 reciprocal) {
  const __m128 middles = _mm_add_ps(_mm_cvtepi32_ps(totals), _mm_set1_ps(0.5f));
  return _mm_cvttps_epi32(_mm_mul_ps(middles, reciprocal));
}

// Two neighbouring weights in every lane.
__m128i WeightPair(const int16_t* weights) { return _mm_shuffle_epi32(_mm_loadu_si32(weights), 0); }

// Eight bytes are read however few are wanted, which is one reason why rows need spare bytes.
__m128i LoadWidened(const uint8_t* bytes) {
  return _mm_unpacklo_epi8(_mm_loadu_si64(bytes), _mm_setzero_si128());
}

template <class Sample>
Sample Quotient(int64_t total, int sum) {
  // Exact for integers of this size, and quicker than a division of 64 bits.
  const int quotient = Trunc(static_cast<double>(total) / sum);
  // Kernels with negative weights can take the quotient below 0 or above the largest sample.
  return static_cast<Sample>(std::clamp<int>(quotient, 0, std::numeric_limits<Sample>::max()));
}

// Each result is the weighted sum of its run divided by the sum of the weights.
class WeightedAxis final : public Axis {
 public:
  // The weights have a positive sum.
  void Add(int first, std::span<const int16_t> weights) {
    const int sum = std::accumulate(weights.begin(), weights.end(), 0);
    runs_.push_back({first, static_cast<int>(weights.size())});
    // The current size is where this run's weights will begin, so it has to be recorded before
    // they are inserted.
    mixes_.push_back({weights_.size(), sum, 1.0f / static_cast<float>(sum)});
    weights_.insert(weights_.end(), weights.begin(), weights.end());
    // Three weights take up eight places, the last five 0. The vector loops read weights in pairs
    // or eights and would otherwise pick up those of the next run.
    weights_.resize(CeilDiv(weights_.size(), kGroup) * kGroup);
    // One run with a larger sum switches the whole axis to the scalar code for good.
    vectorized_ = vectorized_ && sum <= kMaxVectorSum;
  }

  void Across(TKvPixelFormat format, const uint8_t* in, uint8_t* out) const override {
    // Formats without a vector version for rows take the general path here, though Down can still
    // use vectors for them if their samples are bytes.
    if (vectorized_ && format == kv24RGB) return AcrossColors(in, out);
    if (vectorized_ && format == kv8g) return AcrossGrays(in, out);
    WithSampleLayout(format, [&]<class Sample, int kChannels>(SampleLayout<Sample, kChannels>) {
      AcrossAny<Sample, kChannels>(reinterpret_cast<const Sample*>(in),
                                   reinterpret_cast<Sample*>(out));
    });
  }

  void Down(TKvPixelFormat format, int y, std::span<const uint8_t* const> rows,
            ByteSpan out) const override {
    WithSampleLayout(format, [&]<class Sample, int kChannels>(SampleLayout<Sample, kChannels>) {
      // Down has no need to tell channels apart, as each byte mixes only with the bytes at the
      // same place in the other rows.
      if (vectorized_ && sizeof(Sample) == 1) return DownBytes(mixes_[y], rows, out);
      DownAny(mixes_[y], rows, SpanOf<Sample>(out));
    });
  }

 private:
  // Zeros fill the weights of every run up to a multiple of this.
  static constexpr size_t kGroup = 8;

  struct Mix {
    size_t firstWeight;
    int sum;
    float reciprocal;
  };

  template <class Sample, int kChannels>
  void AcrossAny(const Sample* in, Sample* out) const {
    for (size_t x = 0; x < runs_.size(); ++x) {
      const Sample* pixel = in + runs_[x].first * kChannels;
      // A 16-bit weight times a 16-bit sample still fits an int; it is the total that needs 64
      // bits.
      std::array<int64_t, kChannels> totals{};
      for (const int weight : std::span(&weights_[mixes_[x].firstWeight], runs_[x].count)) {
        for (int64_t& total : totals) total += weight * *pixel++;
      }
      for (const int64_t total : totals) *out++ = Quotient<Sample>(total, mixes_[x].sum);
    }
  }

  // Two pixels at a time, their channels interleaved.
  void AcrossColors(const uint8_t* in, uint8_t* out) const {
    const int16_t* allWeights = weights_.data();
    const Mix* mix = mixes_.data();
    for (const Run run : runs_) {
      const uint8_t* pixels = in + run.first * 3;
      const int16_t* weights = allWeights + mix->firstWeight;
      __m128i totals = _mm_setzero_si128();
      for (int i = 0; i < run.count; i += 2, pixels += 6) {
        const __m128i both = LoadWidened(pixels);
        // Shifting by three words brings the second pixel under the first, so the words become r0
        // r1 g0 g1 b0 b1 and two unused ones. The multiply-add then yields one total per channel.
        // With an odd count the second pixel lies outside the run and meets a filler weight of 0.
        const __m128i pairs = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 6));
        totals = _mm_add_epi32(totals, _mm_madd_epi16(pairs, WeightPair(weights + i)));
      }
      const __m128i quotients = Quotients(totals, _mm_set1_ps(mix++->reciprocal));
      const __m128i words = _mm_packs_epi32(quotients, quotients);
      // Four bytes are stored for three channels. The next pixel overwrites the extra one, so the
      // results must be written from left to right; after the last pixel it lands in the spare
      // bytes.
      _mm_storeu_si32(out, _mm_packus_epi16(words, words));
      out += 3;
    }
  }

  void AcrossGrays(const uint8_t* in, uint8_t* out) const {
    const int16_t* allWeights = weights_.data();
    const Mix* mix = mixes_.data();
    for (const Run run : runs_) {
      const auto* weights = reinterpret_cast<const __m128i*>(allWeights + mix->firstWeight);
      __m128i totals = _mm_setzero_si128();
      // The last group may read samples after the run, and the filler zeros cancel them.
      for (int i = 0; i < run.count; i += kGroup) {
        const __m128i samples = LoadWidened(in + run.first + i);
        totals = _mm_add_epi32(totals, _mm_madd_epi16(samples, _mm_loadu_si128(weights++)));
      }
      // These two steps fold the four partial totals into the lowest lane.
      totals = _mm_add_epi32(totals, _mm_srli_si128(totals, 8));
      totals = _mm_add_epi32(totals, _mm_srli_si128(totals, 4));
      *out++ = ClampByte(_mm_cvtsi128_si32(Quotients(totals, _mm_set1_ps(mix++->reciprocal))));
    }
  }

  template <class Sample>
  void DownAny(Mix mix, std::span<const uint8_t* const> rows, std::span<Sample> out) const {
    std::vector<int64_t> totals(out.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto* row = reinterpret_cast<const Sample*>(rows[i]);
      const int weight = weights_[mix.firstWeight + i];
      // Going through one whole row at a time keeps a running total for every sample of the
      // result.
      for (size_t x = 0; x < out.size(); ++x) totals[x] += weight * row[x];
    }
    for (size_t x = 0; x < out.size(); ++x) out[x] = Quotient<Sample>(totals[x], mix.sum);
  }

  // Eight samples of two rows at a time.
  void DownBytes(Mix mix, std::span<const uint8_t* const> rows, ByteSpan out) const {
    const int16_t* weights = &weights_[mix.firstWeight];
    const __m128 reciprocal = _mm_set1_ps(mix.reciprocal);
    const size_t last = rows.size() - 1;
    const auto mixAt = [&](size_t x) {
      __m128i low = _mm_setzero_si128();
      __m128i high = low;
      for (size_t i = 0; i <= last; i += 2) {
        const __m128i upper = LoadWidened(rows[i] + x);
        // With an odd number of rows the last one is paired with itself, and its second weight is
        // a filler 0. For three rows the pairs are 0 with 1 and 2 with 2.
        const __m128i lower = LoadWidened(rows[std::min(i + 1, last)] + x);
        const __m128i pair = WeightPair(weights + i);
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), pair));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), pair));
      }
      // Both packing steps saturate, which clamps overshoot from negative weights to 0..255.
      const __m128i words =
          _mm_packs_epi32(Quotients(low, reciprocal), Quotients(high, reciprocal));
      return _mm_packus_epi16(words, words);
    };

    size_t x = 0;
    for (; x + 8 <= out.size(); x += 8) _mm_storeu_si64(out.data() + x, mixAt(x));
    // The rest goes through a local buffer because storing eight bytes directly would run past the
    // end of the result. If the length is a multiple of 8, nothing is left and the reads fall in
    // the spare bytes.
    std::array<uint8_t, 8> rest;
    _mm_storeu_si64(rest.data(), mixAt(x));
    CopyBytes(out.subspan(x), rest);
  }

  std::vector<Mix> mixes_;
  std::vector<int16_t> weights_;
  bool vectorized_ = true;
};

// Below 0 the mirror is pixel 0 itself, above the end it is the outer border of the last pixel:
// for length 10, -2 becomes 2 and 10 becomes 9. The clamp catches a kernel wider than the picture,
// whose mirror image would pass the opposite edge.
int Mirrored(int64_t index, int length) {
  if (index < 0) {
    index = -index;
  } else if (index >= length) {
    index = int64_t{2} * length - 1 - index;
  }
  return static_cast<int>(std::clamp<int64_t>(index, 0, length - 1));
}

// The weights of the pixels around a point, with those beyond an edge added to their mirror images.
class KernelSampler {
 public:
  // Shrinking stretches the kernel over more source pixels, while enlarging keeps its natural
  // width.
  KernelSampler(FilterKernel kernel, int length, double scale)
      : kernel_(kernel), shrink_(std::min(scale, 1.0)), weights_(static_cast<size_t>(length)) {}

  void AddTo(WeightedAxis& axis, double center) {
    // Shrinking by hundreds rounds every weight to 0. The coarsest ones that do not are 0 and 1.
    if (Sample(center, kWeightUnit * shrink_) <= 0) Sample(center, 1);
    // The range can contain zeros between its ends, and they are passed on so that the weights
    // stay in line with the pixels.
    axis.Add(first_, std::span(weights_).subspan(first_, end_ - first_));
  }

 private:
  // Fills the weights around the centre and returns their sum, leaving their range in first_ and
  // end_. With a triangle at centre 4, a shrink of 0.5 and hence a unit of 128, pixels 3, 4 and 5
  // get 64, 128 and 64, which add up to 256.
  int Sample(double center, double unit) {
    const int length = static_cast<int>(weights_.size());
    const double reach = kernel_.support / shrink_;
    const auto last = static_cast<int64_t>(std::ceil(center + reach));
    // Only the range of the previous call is cleared, so this has to come before the range is
    // reset.
    for (int index = first_; index < end_; ++index) weights_[index] = 0;
    first_ = length;
    end_ = 0;

    int sum = 0;
    for (auto j = static_cast<int64_t>(std::floor(center - reach)); j <= last; ++j) {
      const double distance = (center - static_cast<double>(j)) * shrink_;
      const int weight = Round(kernel_.function(distance) * unit);
      // Skipped zeros do not widen the range.
      if (weight == 0) continue;
      const int index = Mirrored(j, length);
      // Near an edge, a pixel can receive its own weight and that of a mirrored one, so weights
      // are added, not assigned.
      weights_[index] = static_cast<int16_t>(weights_[index] + weight);
      first_ = std::min(first_, index);
      end_ = std::max(end_, index + 1);
      // The sum is taken from the rounded weights, so dividing by it leaves a flat area unchanged.
      sum += weight;
    }
    return sum;
  }

  FilterKernel kernel_;
  double shrink_;
  std::vector<int16_t> weights_;  // By source pixel; zero outside first_..end_.
  int first_ = 0;
  int end_ = 0;
};

}  // namespace

// From 11 pixels to 6 the scale is 0.5, and the last centre is 5 / 0.5 = 10, the last source
// pixel. A length of 1 uses the plain ratio, because the other formula would divide by 0 here or
// in the loop.
std::unique_ptr<Axis> KernelAxis(int sourceLength, int destLength, FilterKernel kernel) {
  // The centres of the outermost pixels stay in their places.
  const double scale = sourceLength == 1 || destLength == 1
                           ? static_cast<double>(destLength) / sourceLength
                           : (destLength - 1.0) / (sourceLength - 1);
  auto axis = std::make_unique<WeightedAxis>();
  KernelSampler sampler(kernel, sourceLength, scale);
  for (int i = 0; i < destLength; ++i) sampler.AddTo(*axis, i / scale);
  return axis;
}

std::unique_ptr<Axis> AveragingAxis(std::span<const Axis::Run> runs) {
  auto axis = std::make_unique<WeightedAxis>();
  std::vector<int16_t> ones;
  for (const Axis::Run run : runs) {
    // Growing fills with ones and shrinking only drops some, so the vector holds nothing but ones.
    // The sum of the weights is then the length of the run, which must be at least 1.
    ones.resize(static_cast<size_t>(run.count), 1);
    axis->Add(run.first, ones);
  }
  return axis;
}

}  // namespace kovra
