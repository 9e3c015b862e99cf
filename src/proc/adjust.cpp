/*
 * Adjusts tone, saturation and channel order of 24-bit bitmaps in place. Brightness and contrast
 * are folded into one table of 256 tones, which is then applied to each byte of a row, while
 * saturation needs the three channels of a pixel together and runs before the table. ChangeRgbRows
 * carries the format check, the row loop and the progress reports for the adjustments of whole
 * bitmaps. The conversion to grey works on a rectangle and uses the shared area loop instead.
 */
#include "proc/adjust.h"

#include <cmath>
#include <numbers>

#include "proc/area_rows.h"

namespace kovra {
namespace {

using ToneTable = std::array<uint8_t, 256>;

// The level that a change of contrast leaves where it is.
constexpr int kContrastPivot = 170;

// Gives 1 at contrast 0, about 1.41 at 50 and about 0.71 at -50. At -100 it is almost 0, which
// draws every level to the pivot.
double ContrastSlope(int contrast) {
  // At 100 the slope would be infinite.
  if (contrast == 100) contrast = 99;
  return contrast > 0 ? 1 / std::cos(contrast * (std::numbers::pi / 200))
                      : std::cos(contrast * 0.015708);
}

ToneTable MakeToneTable(int brightnessFactor, int contrast) {
  const double slope = ContrastSlope(contrast);
  ToneTable tones;
  for (int level = 0; level < 256; ++level) {
    // The shift by one level and the added unit cancel out at factor 256, which returns each level
    // unchanged. Factor 512 turns 100 into (99 * 512 + 256) / 256 = 199, and 0 into -1, which the
    // clamp lifts to 0. The 64 bits leave room for large factors.
    const int64_t scaled = (int64_t{level - 1} * brightnessFactor + kUnitFactor) / kUnitFactor;
    const auto brightened = static_cast<int>(std::clamp<int64_t>(scaled, 0, 255));
    // Contrast acts on the clamped brightness, so levels that brightness has merged stay merged.
    // At contrast 50, level 200 becomes 30 * 1.414 + 170, or 212, and level 100 becomes 71.
    tones[level] = ClampByte(Round((brightened - kContrastPivot) * slope + kContrastPivot));
  }
  return tones;
}

// Eight bytes at a time: a store for every byte would be the limit.
void ApplyTones(ByteSpan bytes, const ToneTable& tones) {
  uint8_t* at = bytes.data();
  uint8_t* const end = at + bytes.size();
  for (; end - at >= 8; at += 8) {
    // The first byte goes to the lowest bits, which a little-endian store puts back first.
    const auto four = [&](const uint8_t* in) {
      return tones[in[0]] | tones[in[1]] << 8 | tones[in[2]] << 16 | uint32_t{tones[in[3]]} << 24;
    };
    const uint32_t low = four(at);
    const uint32_t high = four(at + 4);
    Store<uint32_t>(at, low);
    Store<uint32_t>(at + 4, high);
  }
  // Takes the fewer than eight bytes that are left: a row of 3 pixels has 9 bytes, so one remains.
  for (; at != end; ++at) *at = tones[*at];
}

// Scales each channel's distance from the mean of the three.
class Saturation {
 public:
  explicit Saturation(int factor) {
    for (uint32_t level = 0; level < 256; ++level) {
      // The added 1 does no harm, as Apply uses only differences of these values. Level 255 yields
      // the factor itself, so factors up to 65535 fit the 16 bits.
      scaled_[level] = static_cast<uint16_t>((level + 1) * static_cast<uint32_t>(factor) >> 8);
    }
  }

  void Apply(std::span<TRGBPixel> row) const {
    for (TRGBPixel& pixel : row) {
      // With factor 128, the pixel 200, 100, 60 has the mean 120. The table holds 60 for the mean
      // and 100 for 200, so red becomes 120 - 60 + 100 = 160; the others become 110 and 90. Factor
      // 0 leaves the mean in all three channels, which is grey.
      const int mean = (pixel.Red + pixel.Green + pixel.Blue) / 3;
      const auto channel = [&](int level) {
        return ClampByte(mean - scaled_[mean] + scaled_[level]);
      };
      pixel = MakeRGBPixel(channel(pixel.Red), channel(pixel.Green), channel(pixel.Blue));
    }
  }

 private:
  std::array<uint16_t, 256> scaled_{};
};

template <class Change>
void ChangeRgbRows(TKvBitmap& bitmap, TKvProgressRecord& progress, Change change) {
  if (bitmap.IsEmpty() || bitmap.GetPixelFormat() != kv24RGB) return;
  bitmap.Full = false;
  RowProgress rows(progress, bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    change(bitmap.Pixels<TRGBPixel>(y));
    rows.Report(y);
  }
}

}  // namespace

void ApplyBrightnessContrastSaturation(TKvBitmap& bitmap, int brightnessFactor, int contrast,
                                       int saturationFactor, TKvProgressRecord& progress) {
  const ToneTable tones = MakeToneTable(brightnessFactor, contrast);
  const Saturation saturation(saturationFactor);
  ChangeRgbRows(bitmap, progress, [&](std::span<TRGBPixel> row) {
    // At the unit factor the table steps evenly by one, so Apply would change nothing and is
    // skipped.
    if (saturationFactor != kUnitFactor) saturation.Apply(row);
    ApplyTones(BytesOf(row), tones);
  });
}

void ConvertToGrayRect(TKvBitmap& bitmap, Rect area, TKvProgressRecord& progress) {
  // The loop below reads the row's bytes as TRGBPixel, which only this format allows.
  if (bitmap.GetPixelFormat() != kv24RGB) return;
  ChangeAreaPixels<TRGBPixel>(bitmap, area, progress,
                              [](TRGBPixel& pixel) { pixel = GrayPixel(RGBPixelToGray(pixel)); });
}

void ReorderChannels(TKvBitmap& bitmap, std::string_view order, TKvProgressRecord& progress) {
  constexpr std::string_view kLetters = "BGRbgr";
  std::array<size_t, 3> from{};
  for (size_t i = 0; i < from.size(); ++i) {
    const size_t letter = i < order.size() ? kLetters.find(order[i]) : kLetters.npos;
    if (letter == kLetters.npos) return;
    // Capitals and small letters lie three places apart, so r at 5 and R at 2 both give 2, the
    // place of red in the array below. Every letter is checked before the first row changes.
    from[i] = letter % 3;
  }
  ChangeRgbRows(bitmap, progress, [&](std::span<TRGBPixel> row) {
    for (TRGBPixel& pixel : row) {
      // The old bytes are kept aside because the pixel is overwritten as a whole. For "RGB", from
      // is 2, 1, 0, so red and blue change places.
      const std::array old = {pixel.Blue, pixel.Green, pixel.Red};
      pixel = {old[from[0]], old[from[1]], old[from[2]]};
    }
  });
}

}  // namespace kovra
