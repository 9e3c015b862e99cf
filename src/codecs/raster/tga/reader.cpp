/*
 * Decodes Targa images. After the extension, everything is read in file order from one reader:
 * header, image id, colour map, pixels; each part must be consumed for the next to be found.
 * StoredRows delivers the rows unpacked, and RowDecoder turns them into pixels and, where the file
 * has it, an alpha channel. Row order is settled while decoding, whereas mirroring and the removal
 * of a blank alpha channel wait until all rows are there.
 */
#include "codecs/raster/tga/records.h"
#include "codecs/raster/tga/tga.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"
#include "proc/flip.h"

namespace kovra {
namespace {

struct Palette {
  ColorTable colors{};
  std::array<uint8_t, 256> alpha{};
  bool hasAlpha = false;
};

constexpr TRGBPixel FromHighColor(unsigned word) {
  // Each 5-bit channel moves to the top of its byte and the low three bits stay zero, so 0x7FFF
  // gives 248 three times. The highest bit of the word is ignored.
  return MakeRGBPixel(word >> 7 & 0xF8, word >> 2 & 0xF8, word << 3 & 0xF8);
}

// Pixels or colour-map entries of 15 bits and more. `alpha` is empty when it is not wanted.
void DecodeDirect(std::span<TRGBPixel> colors, ByteSpan alpha, const uint8_t* stored, int bits) {
  // `stored` must hold as many pixels as `colors`, since nothing is checked here. Depths up to 24
  // bits leave `alpha` untouched, so a colour map keeps the 255 that it was filled with.
  if (bits <= 16) {
    for (TRGBPixel& color : colors) {
      color = FromHighColor(Load<uint16_t>(stored));
      stored += 2;
    }
  } else if (bits == 24) {
    // The file has the same byte order as TRGBPixel.
    CopyBytes(BytesOf(colors), {stored, colors.size_bytes()});
  } else {
    for (size_t x = 0; x < alpha.size(); ++x) alpha[x] = stored[4 * x + 3];
    for (TRGBPixel& color : colors) {
      color = {stored[0], stored[1], stored[2]};
      stored += 4;
    }
  }
}

// Without a colour map the indexes are gray levels. With one, those that it lacks have 3-3-2
// colours.
Palette DefaultPalette(const TgaHeader& header) {
  Palette palette;
  palette.alpha.fill(255);
  // One bit gives the levels 0 and 255, and 8 bits give each index as its own level. Deeper images
  // are held to the 256 entries of the table.
  const int brightest = (1 << std::min(header.bits, 8)) - 1;
  for (int i = 0; i <= brightest; ++i) {
    // The constants lift each channel off the bottom of its step: index 0 becomes 28, 28, 60, and
    // index 255 becomes 252 in all three.
    palette.colors[i] = header.mapType == 0 ? GrayPixel(static_cast<uint8_t>(i * 255 / brightest))
                                            : MakeRGBPixel((i & 0xE0) + 28, (i << 3 & 0xE0) + 28,
                                                           (i & 3) * 64 + 60);
  }
  return palette;
}

Palette ReadPalette(ByteReader& reader, const TgaHeader& header) {
  Palette palette = DefaultPalette(header);
  if (header.mapType == 0) return palette;

  const int bits = header.mapEntryBits;
  // The map is consumed even for images that do not use it, because the pixels come after it. An
  // entry of 15 bits takes 2 bytes.
  const ConstByteSpan entries = reader.Take(int64_t{header.mapLength} * CeilDiv(bits, 8));
  if (header.bits > 8) return palette;

  // Tested after the return above, so an odd map does not spoil an image whose pixels hold their
  // own colours.
  Require(bits == 15 || bits == 16 || bits == 24 || bits == 32, "Unsupported colour map");
  // Keeps the entries within the table: a map of 20 that starts at 250 fills 6, and one that
  // starts at 300 fills none. Entries that the map does not cover keep their default colours.
  const int first = std::min(header.firstMapEntry, 256);
  const int count = std::min(header.mapLength, 256 - first);
  DecodeDirect(std::span(palette.colors).subspan(first, count),
               std::span(palette.alpha).subspan(first, count), entries.data(), bits);
  palette.hasAlpha = bits == 32;
  return palette;
}

void Describe(const TgaHeader& header, const Palette& palette, TIOParamsVals& params) {
  DescribeImageOfDepth(params, header.size, header.bits);
  params.TgaXPos = header.origin.x;
  params.TgaYPos = header.origin.y;
  params.TgaCompressed = header.runLength;
  if (header.mapType != 0) {
    params.ColorMap.assign(palette.colors.begin(),
                           palette.colors.begin() + std::min(header.mapLength, 256));
    params.TgaGrayscale = false;
  } else if (header.bits == 8) {
    params.TgaGrayscale = true;
  }
}

// Yields the stored rows, unpacked. A row is short where the data ends.
class StoredRows {
 public:
  StoredRows(ByteReader& reader, const TgaHeader& header)
      : reader_(reader),
        rowLen_(static_cast<size_t>(CalcRowLen(header.size.width, header.bits, 8))),
        pixelSize_(static_cast<size_t>(header.bits / 8)),
        runLength_(header.runLength) {}

  // With run-length data the result is a view into `unpacked_`, and the next call invalidates it.
  // What was unpacked beyond the row stays for that call.
  ConstByteSpan Next() {
    if (!runLength_) return reader_.TakeUpTo(static_cast<int64_t>(rowLen_));

    // A packet may run on into the next row.
    unpacked_.erase(unpacked_.begin(), unpacked_.begin() + std::min(rowLen_, unpacked_.size()));
    while (unpacked_.size() < rowLen_ && !reader_.AtEnd()) UnpackPacket();
    return ConstByteSpan(unpacked_).first(std::min(rowLen_, unpacked_.size()));
  }

 private:
  void UnpackPacket() {
    const int head = reader_.U8();
    // A head of 0x82 with 3-byte pixels means a run of 3: the length is 9, of which 3 bytes are
    // read and 6 are repeated.
    const size_t length = ((head & ~kTgaRunPacket) + 1) * pixelSize_;
    const ConstByteSpan given = reader_.TakeUpTo(head >= kTgaRunPacket ? pixelSize_ : length);
    unpacked_.insert(unpacked_.end(), given.begin(), given.end());
    // A literal packet is complete here. A run whose pixel was cut off has nothing whole to
    // repeat.
    if (head < kTgaRunPacket || given.size() < pixelSize_) return;

    const size_t repeated = unpacked_.size();
    unpacked_.resize(repeated + length - pixelSize_);
    // Must go forwards, because each copied byte may be the source of a later one, one pixel
    // further on.
    for (size_t i = repeated; i < unpacked_.size(); ++i) unpacked_[i] = unpacked_[i - pixelSize_];
  }

  ByteReader& reader_;
  size_t rowLen_;
  size_t pixelSize_;
  bool runLength_;
  Bytes unpacked_;
};

// Turns one stored row into a row of the bitmap. It keeps references to the palette and the
// bitmap, and the bitmap must already be allocated, since the constructor adds the alpha channel
// to it.
class RowDecoder {
 public:
  RowDecoder(const TgaHeader& header, const Palette& palette, TKvBitmap& bitmap)
      : bits_(header.bits),
        grayWithAlpha_(header.kind == TgaKind::kGray && bits_ == 16),
        palette_(palette),
        bitmap_(bitmap),
        indexes_(header.size.width) {
    // Depths that carry alpha are 32 bits, gray with a second byte, and indexes into a map of
    // 32-bit entries. One-bit images are left out because their bits are copied without looking at
    // single pixels.
    const bool hasAlpha = bits_ == 32 || grayWithAlpha_ || (palette.hasAlpha && bits_ > 1);
    if (hasAlpha) alpha_ = NewAlphaChannel(bitmap);
  }

  void Decode(int y, ConstByteSpan stored) {
    if (bits_ == 1) {
      const ByteSpan row = bitmap_.Row(y).first(stored.size());
      CopyBytes(row, stored);
      // The bits are stored as they are, so when the map puts the lighter colour first they must
      // change their meaning.
      if (HasLighterFirst(palette_.colors)) InvertBytes(row);
      return;
    }
    // Counts whole pixels: 10 bytes of 24-bit data give 3. Pixels beyond a short row are not
    // written.
    const size_t count = std::min(indexes_.size(), stored.size() * 8 / bits_);
    const std::span colors = bitmap_.Pixels<TRGBPixel>(y).first(count);
    const ByteSpan alpha = alpha_ != nullptr ? alpha_->Row(y).first(count) : ByteSpan();
    if (bits_ <= 8) {
      UnpackSamples(indexes_, stored, bits_);
      ApplyPalette(colors, indexes_, palette_.colors);
      for (size_t x = 0; x < alpha.size(); ++x) alpha[x] = palette_.alpha[indexes_[x]];
    } else if (grayWithAlpha_) {
      for (size_t x = 0; x < count; ++x) {
        // The gray level comes first in each pair, then its alpha.
        colors[x] = GrayPixel(stored[2 * x]);
        alpha[x] = stored[2 * x + 1];
      }
    } else {
      DecodeDirect(colors, alpha, stored.data(), bits_);
    }
  }

 private:
  int bits_;
  bool grayWithAlpha_;
  const Palette& palette_;
  TKvBitmap& bitmap_;
  TKvBitmap* alpha_ = nullptr;
  Bytes indexes_;
};

void ReadPixels(ByteReader& reader, const TgaHeader& header, const Palette& palette,
                TKvBitmap& bitmap, TKvProgressRecord& progress) {
  // Packets count whole bytes, and StoredRows would get a pixel size of 0 for smaller depths.
  Require(!header.runLength || header.bits >= 8, "Unsupported run-length depth");
  Require(header.kind != TgaKind::kMapped || header.bits != 16, "Unsupported index size");
  Require(!reader.AtEnd(), "The image has no pixels");
  // A packet repeats one pixel up to 128 times, after a byte of its own.
  const int pixelBytes = CeilDiv(header.bits, 8);
  // The limit is in pixels for each byte of the file: a run of 128 pixels of 24 bits takes 4
  // bytes, which makes 32.
  AllocateFor(reader, bitmap, header.size, header.bits == 1 ? kv1g : kv24RGB,
              header.runLength ? Density::Most(kTgaLongestPacket / (1.0 + pixelBytes))
                               : Density::Plain(header.bits));

  StoredRows stored(reader, header);
  RowDecoder decoder(header, palette, bitmap);
  const int height = header.size.height;
  RowProgress rows(progress, height);
  for (int i = 0; i < height; ++i) {
    // Rows come in file order, and without `topDown` the first one belongs at the bottom: of 100
    // rows it becomes row 99.
    decoder.Decode(header.topDown ? i : height - 1 - i, stored.Next());
    rows.Next();
  }

  if (TKvBitmap* alpha = bitmap.AlphaChannel()) {
    // Many writers leave the fourth byte zero, and do not mean an invisible picture.
    alpha->UpdateFull();
    // A single nonzero value is enough to keep the channel.
    if (alpha->IsAllZero()) bitmap.RemoveAlphaChannel();
  }
  if (header.rightToLeft) FlipBitmap(bitmap, kvfdHorizontal);
}

}  // namespace

bool DetectTGA(TStream& stream) {
  const Bytes head = PeekBytes(stream, kTgaHeaderSize);
  ByteReader reader(head);
  // Targa has no signature at its start, so the header fields themselves have to be plausible. The
  // size is compared first, so a shorter stream is never parsed.
  return head.size() == kTgaHeaderSize && ReadTgaHeader(reader).IsUsable();
}

void DecodeTGA(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    ReadTgaExtension(reader, params);
    const TgaHeader header = ReadTgaHeader(reader);
    Require(header.IsUsable(), "Not a Targa image");
    params.TgaImageId = UpToZero(reader.Text(header.idLength));
    const Palette palette = ReadPalette(reader, header);
    Describe(header, palette, params);
    // The palette has been read even for parameters alone, because Describe reports its colours.
    if (!paramsOnly) ReadPixels(reader, header, palette, bitmap, progress);
  });
}

}  // namespace kovra
