#include "codecs/raster/gif/indexed_image.h"

#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

// One flag for each pixel, in the order of the indexes.
using HiddenPixels = std::vector<bool>;

int ChooseBits(const TIOParamsVals& params) {
  // The five bits that a high-colour file leaves behind count the levels of one channel.
  const bool highColor = params.BitsPerSample == 5 && params.SamplesPerPixel == 3;
  return highColor || params.BitsPerSample < 1 ? 8 : std::min(params.BitsPerSample, 8);
}

// Files often give a spare index the colour of a visible one, which then says nothing of a pixel.
bool HasColorKey(const TIOParamsVals& params) {
  return params.GifTransparent &&
         std::ranges::count(params.ColorMap, params.GifTransparentColor) <= 1;
}

// Empty when there is no such pixel.
HiddenPixels FindHiddenPixels(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  HiddenPixels hidden;
  const auto mark = [&](int y, auto row, auto isHidden) {
    for (size_t x = 0; x < row.size(); ++x) {
      if (!isHidden(row[x])) continue;
      if (hidden.empty()) hidden.resize(BufferLength(bitmap.GetSize().Area()));
      hidden[y * row.size() + x] = true;
    }
  };
  if (const TKvBitmap* alpha = bitmap.AlphaChannel()) {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      mark(y, alpha->Pixels<uint8_t>(y), [](uint8_t value) { return value != 255; });
  } else if (HasColorKey(params)) {
    RgbRows colors(bitmap);
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      mark(y, colors[y], [&](TRGBPixel color) { return color == params.GifTransparentColor; });
  }
  return hidden;
}

// The top left corner when there is none.
Point FindFirst(const HiddenPixels& hidden, bool value, int width) {
  const auto found = std::find(hidden.begin(), hidden.end(), value);
  const ptrdiff_t at = found != hidden.end() ? found - hidden.begin() : 0;
  return {static_cast<int>(at % width), static_cast<int>(at / width)};
}

// Each hidden pixel repeats the visible one before it.
template <class Pixel>
TKvBitmap PaintOver(TKvBitmap bitmap, const HiddenPixels& hidden) {
  const Point first = FindFirst(hidden, false, bitmap.GetWidth());
  Pixel last = bitmap.Pixels<Pixel>(first.y)[first.x];
  auto isHidden = hidden.begin();
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (Pixel& pixel : bitmap.Pixels<Pixel>(y)) last = pixel = *isHidden++ ? last : pixel;
  }
  return bitmap;
}

// Colours that nobody sees must not take the places of visible ones in the palette.
TKvBitmap WithVisibleColors(const TKvBitmap& bitmap, const HiddenPixels& hidden) {
  return bitmap.GetPixelFormat() == kv8p
             ? PaintOver<uint8_t>(bitmap.ConvertedCopy(kv8p), hidden)
             : PaintOver<TRGBPixel>(bitmap.ConvertedCopy(kv24RGB), hidden);
}

ByteSpan RowOf(GifIndexedImage& image, const TKvBitmap& bitmap, int y) {
  const auto width = static_cast<size_t>(bitmap.GetWidth());
  return ByteSpan(image.indexes).subspan(y * width, width);
}

void IndexTwoColors(const TKvBitmap& bitmap, GifIndexedImage& image) {
  const BilevelImage bilevel(bitmap);
  image.colors = {bilevel.Colors()[0], bilevel.Colors()[1]};
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    UnpackSamples(RowOf(image, bitmap, y), bilevel->Row(y), 1);
}

void IndexColors(const TKvBitmap& bitmap, int colorCount, GifIndexedImage& image) {
  TKvQuantizer quantizer(bitmap, colorCount);
  image.colors.assign(quantizer.Palette().begin(), quantizer.Palette().end());
  RgbRows colors(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    if (quantizer.KeepsIndexes()) {
      CopyBytes(RowOf(image, bitmap, y), bitmap.Row(y));
    } else {
      quantizer.IndexRow(RowOf(image, bitmap, y), colors[y]);
    }
  }
}

GifIndexedImage IndexPixels(const TKvBitmap& bitmap, int bits, int reservedCount) {
  GifIndexedImage image = {.bits = bits, .indexes = Bytes(BufferLength(bitmap.GetSize().Area()))};
  if (bits == 1) {
    IndexTwoColors(bitmap, image);
    image.bits += reservedCount;  // Two colours leave no index free.
  } else {
    IndexColors(bitmap, (1 << bits) - reservedCount, image);
  }
  return image;
}

}  // namespace

GifIndexedImage IndexForGIF(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const HiddenPixels hidden = FindHiddenPixels(bitmap, params);
  if (hidden.empty()) return IndexPixels(bitmap, ChooseBits(params), 0);

  GifIndexedImage image = IndexPixels(WithVisibleColors(bitmap, hidden), ChooseBits(params), 1);
  for (size_t i = 0; i < hidden.size(); ++i) {
    if (hidden[i]) image.indexes[i] = static_cast<uint8_t>(image.TransparentIndex());
  }
  // A reader that ignores transparency then still shows the usual background.
  const Point first = FindFirst(hidden, true, bitmap.GetWidth());
  image.transparentColor = bitmap.GetPixelRGB(first.x, first.y);
  return image;
}

}  // namespace kovra
