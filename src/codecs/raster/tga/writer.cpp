/*
 * Encodes a bitmap as a Targa file in one pass over its rows. The parameters and the bitmap settle
 * a header first, and that header then governs the palette, the depth of each row and whether rows
 * are packed. Header, image ID and palette go out together, then the rows from top to bottom, then
 * the extension area and footer. Write failures gather in one flag, which aborts the progress only
 * at the end.
 */
#include <optional>

#include "codecs/raster/tga/records.h"
#include "codecs/raster/tga/tga.h"
#include "model/alpha_rows.h"
#include "model/quantizer.h"
#include "model/rgb_rows.h"
#include "model/streams.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

// One less than the 255 that the length byte can hold, since a zero byte is stored after the text
// and counted with it.
constexpr size_t kLongestId = 254;

int ChooseBits(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const int bits = params.BitsPerSample;
  if (params.SamplesPerPixel == 1 && (bits == 1 || bits == 4 || bits == 8)) return bits;
  return bitmap.HasAlphaChannel() && !bitmap.AlphaChannel()->Full ? 32 : 24;
}

TgaHeader MakeHeader(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const int bits = ChooseBits(bitmap, params);
  // TgaGrayscale matters only at 8 bits: one bit is gray in any case, and four bits always get a
  // palette.
  const bool gray = bits == 1 || (bits == 8 && params.TgaGrayscale);
  const bool mapped = bits <= 8 && !gray;
  return {.idLength = static_cast<int>(std::min(params.TgaImageId.size(), kLongestId)) + 1,
          .mapType = mapped ? 1 : 0,
          .kind = mapped ? TgaKind::kMapped
                  : gray ? TgaKind::kGray
                         : TgaKind::kTrueColor,
          .runLength = params.TgaCompressed && (bits == 8 || bits == 24),
          .mapLength = mapped ? 1 << bits : 0,
          .mapEntryBits = mapped ? 24 : 0,
          .origin = {params.TgaXPos, params.TgaYPos},
          .size = bitmap.GetSize(),
          .bits = bits,
          .alphaBits = bits == 32 ? 8 : 0,
          .topDown = true};
}

// Yields the rows of a bitmap at the depth of a header.
class RowEncoder {
 public:
  RowEncoder(const TKvBitmap& bitmap, const TgaHeader& header)
      : bitmap_(bitmap),
        header_(header),
        colors_(bitmap),
        row_(static_cast<size_t>(CalcRowLen(header.size.width, header.bits, 8))) {
    if (header.bits == 1) {
      bilevel_.emplace(bitmap);  // The file has no palette: a set bit is white.
    } else if (header.bits <= 8) {
      // Gray files of 8 bits pass through the quantizer too, as their levels are looked up from
      // its palette.
      palette_ = PaddedPalette(quantizer_.emplace(bitmap, 1 << header.bits).Palette());
    }
  }

  std::span<const TRGBPixel> Palette() const {
    return quantizer_ ? quantizer_->Palette() : std::span<const TRGBPixel>();
  }

  // The result can lie in buffers that the next call fills again, so a row must be written before
  // the next one is asked for.
  ConstByteSpan operator[](int y) {
    switch (header_.bits) {
      case 1: return (*bilevel_)->Row(y).first(row_.size());
      case 24: return BytesOf(colors_[y]);
      case 32: JoinAlpha(row_, colors_[y], bitmap_.AlphaChannel()->Row(y)); return row_;
      default:
        ConvertRowDepth(BytesOf(colors_[y]), row_, 24, header_.bits, header_.size.width, palette_,
                        &*quantizer_);
        // Turns each index, in place, into the gray level of its colour, so the file needs no
        // palette.
        if (header_.kind == TgaKind::kGray) {
          for (uint8_t& index : row_) index = RGBPixelToGray(palette_[index]);
        }
        return row_;
    }
  }

 private:
  const TKvBitmap& bitmap_;
  const TgaHeader& header_;
  RgbRows colors_;
  Bytes row_;
  std::optional<BilevelImage> bilevel_;
  std::optional<TKvQuantizer> quantizer_;
  ColorTable palette_{};
};

// Packs one row into run and literal packets. A A A B C C gives 0x82 A, 0x00 B, 0x81 C. A B C
// gives one literal, 0x02 A B C: the loop stops at two pixels, as it has no neighbour to compare
// the last with, and the check after it adds that last one.
template <class Pixel>
Bytes PackRow(std::span<const Pixel> pixels) {
  ByteWriter out;
  while (!pixels.empty()) {
    const size_t most = std::min<size_t>(pixels.size(), kTgaLongestPacket);
    size_t count = 1;
    while (count < most && pixels[count] == pixels[0]) ++count;
    if (count > 1) {
      out.U8(kTgaRunPacket | (count - 1)).Append(BytesOf(pixels.first(1)));
    } else {
      // A literal packet stops before a run, and is a full one only at the end of the row.
      while (count + 1 < most && pixels[count] != pixels[count + 1]) ++count;
      if (count + 1 == pixels.size()) ++count;
      out.U8(count - 1).Append(BytesOf(pixels.first(count)));
    }
    pixels = pixels.subspan(count);
  }
  return out.Release();
}

// Packs each row by itself, so no packet crosses into the next row. At 24 bits whole pixels are
// compared, not bytes.
void WriteRow(TStream& stream, ConstByteSpan row, const TgaHeader& header, bool& failed) {
  if (!header.runLength) return SafeStreamWrite(stream, failed, row);
  SafeStreamWrite(stream, failed,
                  header.bits == 8 ? PackRow(row) : PackRow(SpanOf<TRGBPixel>(row)));
}

}  // namespace

void EncodeTGA(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    const int64_t start = stream.Position();
    const TgaHeader header = MakeHeader(bitmap, params);
    ByteWriter head;
    WriteTgaHeader(head, header);

    RowEncoder stored(bitmap, header);
    // Tells the caller what was really done. The header was made from the old value, so this can't
    // move above MakeHeader.
    params.TgaCompressed = header.runLength;
    if (!stored.Palette().empty()) {
      params.ColorMap.assign(stored.Palette().begin(), stored.Palette().end());
    }
    head.Text(params.TgaImageId.substr(0, kLongestId)).U8(0);
    // For gray, true-colour and one-bit files mapLength is 0 and nothing is added, even where a
    // quantizer has a palette.
    head.Append(BytesOf(stored.Palette().first(header.mapLength)));
    bool failed = false;
    SafeStreamWrite(stream, failed, head.Data());

    RowProgress rows(progress, header.size.height);
    for (int y = 0; y < header.size.height; ++y) {
      WriteRow(stream, stored[y], header, failed);
      rows.Next();
    }

    ByteWriter tail;
    // The position has to be taken after the last row, for it is where the extension area begins.
    // Plain 24-bit rows of 10 by 10 pixels with an empty ID give 18 + 1 + 300 = 319.
    WriteTgaExtension(tail, params, stream.Position() - start);
    SafeStreamWrite(stream, failed, tail.Data());
    if (failed) progress.Abort();
  });
}

}  // namespace kovra
