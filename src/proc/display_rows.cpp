/*
 * Delivers rows of a bitmap as 24-bit colours for chosen columns. MappedRows fetches the raw
 * pixels, directly or through a buffer, and DisplayRows converts them in the one way that its
 * constructor picks from the format and display settings. Both keep references to the bitmap and
 * the columns, which therefore have to outlive them.
 */
#include "proc/display_rows.h"

#include <cmath>

#include "model/rgb_rows.h"
#include "proc/gather.h"

namespace kovra {
namespace {

// Contrast 0 gives 1 from both sides. Upwards the factor grows evenly, 10 giving 2; downwards it
// falls by the root, -25 giving 0.5 and -100 giving 0.
double ContrastFactor(int contrast) {
  return contrast >= 0 ? contrast / 10.0 + 1 : 1 - std::sqrt(-static_cast<double>(contrast)) / 10;
}

// The upper bound comes before Trunc, so that a huge value is not converted to an integer;
// ClampByte deals with negative ones.
uint8_t TruncToByte(double value) { return ClampByte(Trunc(DoubleMin(255, value))); }

// Contrast spreads the levels around 128, after the offset is added. With contrast 10 and no
// offset, level 100 becomes 2 * -28 + 128 = 72, and level 200 gives 272, which is cut to 255.
ColorTable AdjustedLevels(const TKvBitmap& bitmap) {
  const double factor = std::trunc(ContrastFactor(bitmap.Contrast) * 65536) / 65536;
  ColorTable table;
  for (int level = 0; level < 256; ++level) {
    const auto adjusted = [&](double offset) {
      return TruncToByte(std::trunc(factor * (level + offset - 128)) + 128);
    };
    table[level] = MakeRGBPixel(adjusted(bitmap.RedOffset), adjusted(bitmap.GreenOffset),
                                adjusted(bitmap.BlueOffset));
  }
  return table;
}

// Works on the full 16-bit samples around their middle, 32768, and reduces them to bytes last. The
// offsets count in 16-bit units here.
void Adjust48(std::span<TRGBPixel> colors, const Rgb48Pixel* pixels, const TKvBitmap& bitmap) {
  const double factor = ContrastFactor(bitmap.Contrast);
  const auto adjusted = [&](double sample, int offset) {
    return TruncToByte(((sample + offset - 32768) * factor + 32768) / 256);
  };
  for (TRGBPixel& color : colors) {
    const Rgb48Pixel pixel = *pixels++;
    color = MakeRGBPixel(adjusted(pixel.red, bitmap.RedOffset),
                         adjusted(pixel.green, bitmap.GreenOffset),
                         adjusted(pixel.blue, bitmap.BlueOffset));
  }
}

// Maps min to black and max to white: in a range of 1000 to 3000, sample 1500 becomes 500 / 2000 *
// 255, cut to 63. The two must differ, which the DisplayRows constructor checks before it chooses
// kRange.
template <class Sample>
void StretchRange(std::span<TRGBPixel> colors, const uint8_t* pixels, double min, double max) {
  const double low = std::integral<Sample> ? std::trunc(min) : min;
  const double high = std::integral<Sample> ? std::trunc(max) : max;
  const auto* samples = reinterpret_cast<const Sample*>(pixels);
  for (TRGBPixel& color : colors) {
    const double value = DoubleMin(DoubleMax(*samples++, low), high);
    color = GrayPixel(TruncToByte((value - low) / (max - min) * 255));
  }
}

}  // namespace

MappedRows::MappedRows(const TKvBitmap& bitmap, std::span<const int> columns)
    : bitmap_(bitmap), columns_(columns) {
  // Consecutive columns can be read in place. Pixels of 1 bit are gathered regardless, since a
  // pointer cannot start in the middle of a byte.
  const auto gap = std::adjacent_find(columns.begin(), columns.end(),
                                      [](int left, int right) { return right != left + 1; });
  if (gap != columns.end() || bitmap.GetBitCount() == 1) {
    gathered_.resize(static_cast<size_t>(CalcRowLen(std::ssize(columns), bitmap.GetBitCount())));
  }
}

const uint8_t* MappedRows::operator[](int y) {
  const uint8_t* row = bitmap_.GetScanline(y);
  if (gathered_.empty()) return row + columns_.front() * (bitmap_.GetBitCount() / 8);
  GatherPixels(gathered_, row, columns_, bitmap_.GetBitCount());
  return gathered_.data();
}

DisplayRows::DisplayRows(const TKvBitmap& bitmap, std::span<const int> columns, bool adjust)
    : bitmap_(bitmap), rows_(bitmap, columns), colors_(columns.size()) {
  const TKvPixelFormat format = bitmap.GetPixelFormat();
  // A gray format whose limits are equal stays kPlain, even with `adjust`.
  if (PixelFormatSet{kv8g, kv16g, kv32f}.Contains(format)) {
    if (bitmap.DisplayMin != bitmap.DisplayMax) conversion_ = Conversion::kRange;
  } else if (adjust && format == kvRGB48) {
    conversion_ = Conversion::kAdjusted48;
  } else if (adjust) {
    conversion_ = Conversion::kAdjusted;
    adjusted_ = AdjustedLevels(bitmap);
  } else if (format == kv24RGB) {
    conversion_ = Conversion::kNone;
  }
}

std::span<const TRGBPixel> DisplayRows::operator[](int y) {
  if (conversion_ == Conversion::kNone) {
    return {reinterpret_cast<const TRGBPixel*>(rows_[y]), colors_.size()};
  }
  // Stretching in height asks for the same row repeatedly; it is converted only once in
  // succession.
  if (std::exchange(convertedRow_, y) != y) Convert(rows_[y]);
  return colors_;
}

void DisplayRows::Convert(const uint8_t* pixels) {
  if (conversion_ == Conversion::kRange) return ShowRange(pixels);
  if (conversion_ == Conversion::kAdjusted48) {
    return Adjust48(colors_, reinterpret_cast<const Rgb48Pixel*>(pixels), bitmap_);
  }
  RowToRgb(colors_, pixels, 0, bitmap_.GetPixelFormat(), bitmap_.Palette());
  if (conversion_ != Conversion::kAdjusted) return;
  for (TRGBPixel& color : colors_) {
    color = MakeRGBPixel(adjusted_[color.Red].Red, adjusted_[color.Green].Green,
                         adjusted_[color.Blue].Blue);
  }
}

void DisplayRows::ShowRange(const uint8_t* pixels) {
  const double min = bitmap_.DisplayMin;
  const double max = bitmap_.DisplayMax;
  switch (bitmap_.GetPixelFormat()) {
    case kv8g: return StretchRange<uint8_t>(colors_, pixels, min, max);
    case kv16g: return StretchRange<uint16_t>(colors_, pixels, min, max);
    // Only kv32f is left, as kRange is chosen for no other format.
    default: return StretchRange<float>(colors_, pixels, min, max);
  }
}

}  // namespace kovra
