// TKvBitmap: the palette, filling, and tests of the whole image.
#include "model/bit_rows.h"
#include "model/bitmap.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

// The right and bottom edges are not included. The area must already lie within the bitmap, since
// subspan does not clip.
template <class Pixel>
void FillWith(TKvBitmap& bitmap, Rect area, Pixel value) {
  for (int y = area.top; y < area.bottom; ++y) {
    std::ranges::fill(bitmap.Pixels<Pixel>(y).subspan(area.left, area.Width()), value);
  }
}

// Tells whether filling with this value gives the brightest pixel of the format. The scale
// differs: any non-zero level for kv1g, 255 for one byte, 65535 for kv16g, exactly 1 for kv32f,
// and white for the colour formats.
bool IsMaximum(TKvPixelFormat format, double value) {
  switch (format) {
    case kvNoFormat: return false;
    case kv1g: return Trunc(value) != 0;
    case kv8p:
    case kv8g: return Trunc(value) == 255;
    case kv16g: return Trunc(value) == 65535;
    case kv32f: return value == 1;
    default: return ColorToRGBPixel(Trunc(value)) == kWhite;
  }
}

// Stops at the first row with a pixel that fails. A bitmap without rows passes.
template <class Pixel, class Test>
bool AllPixels(const TKvBitmap& bitmap, Test test) {
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    if (!std::ranges::all_of(bitmap.Pixels<Pixel>(y), test)) return false;
  }
  return true;
}

// Whether every bit of every pixel is that of `fill`, which is 0 or 255.
bool IsFilledWith(const TKvBitmap& bitmap, uint8_t fill) {
  // The row is compared as whole bytes plus a masked remainder, so padding never counts. For 13
  // pixels of 1 bit there is 1 whole byte, and 0xFF00 >> 5 leaves 0xF8, the top five bits of the
  // next byte.
  const int64_t bits = int64_t{bitmap.GetWidth()} * bitmap.GetBitCount();
  const auto wholeBytes = static_cast<size_t>(bits / 8);
  const auto lastBits = static_cast<uint8_t>(0xFF00 >> bits % 8);
  for (int y = 0; y < bitmap.GetHeight() && bits > 0; ++y) {
    const ConstByteSpan row = bitmap.Row(y);
    // When the pixels end on a byte boundary the mask is 0, and the byte after them is not read,
    // as it may lie beyond the row.
    uint8_t differences = lastBits != 0 ? (row[wholeBytes] ^ fill) & lastBits : 0;
    for (const uint8_t byte : row.first(wholeBytes)) differences |= byte ^ fill;
    if (differences != 0) return false;
  }
  return true;
}

constexpr bool IsGray(TRGBPixel pixel) { return pixel == GrayPixel(pixel.Red); }

}  // namespace

// Decodes a single pixel by asking RowToRgb for a run of one that starts at column x. Both x and y
// must lie within the image.
TRGBPixel TKvBitmap::GetPixelRGB(int x, int y) const {
  TRGBPixel color;
  RowToRgb({&color, 1}, GetScanline(y), x, GetPixelFormat(), Palette());
  return color;
}

// A kv8g image reports the gray ramp whatever is stored. Otherwise the colours of the platform
// bitmap, if there is one, come before palette_.
const ColorTable& TKvBitmap::Palette() const {
  if (GetPixelFormat() == kv8g) return kGrayRamp;
  return rows_.Platform() != nullptr ? rows_.Platform()->Colors() : palette_;
}

// Does nothing for a bitmap that is empty or has no palette. The colours go both into palette_ and
// into the platform bitmap, because Palette reads the latter when it exists.
void TKvBitmap::SetPalette(std::span<const TRGBPixel> colors) {
  if (GetPaletteLen() == 0) return;
  palette_ = PaddedPalette(colors);
  if (rows_.Platform() != nullptr) rows_.Platform()->SetColors(palette_);
}

int TKvBitmap::GetPaletteLen() const {
  // A palette stays a palette while it happens to be the gray ramp.
  const bool paletted = GetPixelFormat() == kv8p || (GetPixelFormat() == kv8g && format_ == kv8p);
  return paletted && !IsEmpty() ? static_cast<int>(palette_.size()) : 0;
}

// An index outside the palette gives black, as does every index when there is no palette.
TRGBPixel TKvBitmap::GetPaletteColor(int index) const {
  return index >= 0 && index < GetPaletteLen() ? Palette()[index] : kBlack;
}

void TKvBitmap::SetPaletteColor(int index, TRGBPixel color) {
  if (index < 0 || index >= GetPaletteLen()) return;
  // The change is made on a copy and goes through SetPalette, so that a platform bitmap receives
  // it too.
  ColorTable palette = Palette();
  palette[index] = color;
  SetPalette(palette);
}

void CopyVclPaletteToTKvBitmap(const TBitmap& bitmap, TKvBitmap& target) {
  if (bitmap.PixelFormat() == pf8bit) target.SetPalette(bitmap.Colors());
}

// The whole image is covered, so the hint can be set either way. FillRect can only clear it, since
// a bright rectangle says nothing about the rest.
void TKvBitmap::Fill(double value) {
  FillArea(Rect::Of(GetSize()), value);
  Full = IsMaximum(GetPixelFormat(), value);
}

// The corner x2, y2 is filled too. Limiting it before adding 1 avoids an overflow.
void TKvBitmap::FillRect(int x1, int y1, int x2, int y2, double value) {
  const Rect area{x1, y1, std::min(x2, GetWidth() - 1) + 1, std::min(y2, GetHeight() - 1) + 1};
  FillArea(area.ClippedTo(GetSize()), Trunc(value));
  // A stale hint would have renderers and writers pass over what was just filled in.
  if (!IsMaximum(GetPixelFormat(), value)) Full = false;
}

// The meaning of the value depends on the format: a level for the gray ones, an index for kv8p,
// and a packed colour for the rest. The area must be clipped already.
void TKvBitmap::FillArea(Rect area, double value) {
  if (IsEmpty()) return;
  const int level = Trunc(value);
  const TRGBPixel color = ColorToRGBPixel(level);
  switch (GetPixelFormat()) {
    case kvNoFormat: return;
    case kv1g:
      for (int y = area.top; y < area.bottom; ++y) {
        FillRowBits(Row(y), area.left, area.right, level != 0);
      }
      return;
    case kv8p:
    case kv8g: return FillWith(*this, area, static_cast<uint8_t>(level));
    case kv16g: return FillWith(*this, area, static_cast<uint16_t>(level));
    case kv24RGB: return FillWith(*this, area, color);
    case kv32f: return FillWith(*this, area, static_cast<float>(value));
    case kvCMYK: return FillWith(*this, area, RGBToCMYK(color));
    case kvRGB48: return FillWith(*this, area, RGBToRGB48(color));
    case kvCIELab: return FillWith(*this, area, RGBToCIELab(color));
    case kv32RGB:
      for (int y = area.top; y < area.bottom; ++y) {
        for (Rgb32Pixel& pixel : Pixels<Rgb32Pixel>(y).subspan(area.left, area.Width())) {
          // Only the colour is written. The remaining byte of each pixel keeps its value, which is
          // why FillWith is not used here.
          pixel.color = color;
        }
      }
  }
}

// Recomputes the hint from the pixels themselves, which costs a pass over the rows until one
// differs.
void TKvBitmap::UpdateFull() { Full = IsFilledWith(*this, 255); }

bool TKvBitmap::IsAllZero() const { return IsFilledWith(*this, 0); }

bool TKvBitmap::IsGrayScale() const {
  // An empty bitmap is sent to the default case and counts as gray, like the formats that hold
  // nothing but gray.
  switch (IsEmpty() ? kvNoFormat : GetPixelFormat()) {
    // The palette is tested rather than the pixels, so one coloured entry makes the answer false
    // even if no pixel uses it.
    case kv8p: return std::ranges::all_of(Palette(), IsGray);
    case kv24RGB: return AllPixels<TRGBPixel>(*this, IsGray);
    case kvRGB48:
      return AllPixels<Rgb48Pixel>(
          *this, [](Rgb48Pixel p) { return p.red == p.green && p.green == p.blue; });
    case kv32RGB: return AllPixels<Rgb32Pixel>(*this, [](Rgb32Pixel p) { return IsGray(p.color); });
    case kvCMYK:
      return AllPixels<CmykPixel>(*this, [](CmykPixel p) { return IsGray(CMYKToRGB(p)); });
    // The OR is 0 only when both a and b are 0.
    case kvCIELab: return AllPixels<LabPixel>(*this, [](LabPixel p) { return (p.a | p.b) == 0; });
    default: return true;
  }
}

}  // namespace kovra
