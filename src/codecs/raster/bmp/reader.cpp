/*
 * Decodes bitmap files, and bare rows for callers that have parsed the header themselves.
 * DecodeBMP reads the headers, describes them in the parameters, checks the coding, moves to the
 * pixels and allocates the bitmap; only then can PixelReader be built, since it looks at the
 * bitmap's format. PixelReader visits rows in file order and turns each into bits, palette indexes
 * or colours, from plain or run-length data. Alpha is judged last, when the whole channel is
 * known.
 */
#include "codecs/raster/bmp/bmp.h"
#include "codecs/raster/bmp/header.h"
#include "codecs/raster/bmp/run_length.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

struct FileHeader {
  int64_t fileSize = 0;
  int64_t dataOffset = 0;  // 0 when the pixels follow the colour table.
};

FileHeader ReadFileHeader(ByteReader& reader) {
  Require(reader.Match(kBmpSignature), "Not a bitmap file");
  const uint32_t fileSize = reader.U32();
  reader.U32();  // Reserved
  // The size was read into a variable first because the reserved field lies between it and the
  // offset.
  return {fileSize, reader.U32()};
}

BmpVersionKind VersionOf(const BmpHeader& header) {
  switch (header.headerSize) {
    case kBmpCoreHeaderSize: return BmpVersionKind::kOs2V1;
    case kBmpInfoHeaderSize: return BmpVersionKind::kWindows3;
    case kBmpOs2HeaderSize: return BmpVersionKind::kOs2V2;
    default: return BmpVersionKind::kOtherWindows;
  }
}

// Runs before the coding is checked, so even a bitmap that is then refused has its parameters
// filled in.
void Describe(const BmpHeader& header, TIOParamsVals& params) {
  DescribeImageOfDepth(params, header.size, header.bitCount);
  params.ColorMap = header.colors;
  params.BmpVersion = VersionOf(header);
  params.BmpCompression =
      header.IsRunLength() ? BmpCompressionKind::kRunLength : BmpCompressionKind::kNone;
  SetDpiFromPixelsPerMetre(params, header.pixelsPerMetreX, header.pixelsPerMetreY);
}

// Depth 2 is refused here, although ReadBmpRows converts it.
bool CanDecode(const BmpHeader& header) {
  const bool plain = header.coding == BmpCoding::kNone;
  switch (header.bitCount) {
    case 1: return plain;
    case 4: return plain || header.coding == BmpCoding::kRle4;
    case 8: return plain || header.coding == BmpCoding::kRle8;
    // Run-length coding does not exist at these depths, so a file that claims it is merely
    // careless.
    case 16:
    case 24:
    case 32: return header.coding != BmpCoding::kJpeg && header.coding != BmpCoding::kPng;
    default: return false;
  }
}

TKvPixelFormat ChooseFormat(const BmpHeader& header, const TIOParamsVals& params) {
  if (header.bitCount == 1) return kv1g;
  return header.bitCount <= 8 && params.NativePixelFormat ? kv8p : kv24RGB;
}

// Takes the masked bits of a pixel as the high bits of a byte.
class BitField {
 public:
  // The shift brings the highest bit of the mask to bit 31. For 0x03E0 it is 22, so a full green
  // of 0x03E0 becomes 0xF8000000 and then 248. Setting bit 0 keeps the shift at 31 for an empty
  // mask, as a shift by 32 would be undefined; the result is then 0.
  explicit BitField(uint32_t mask) : mask_(mask), shift_(std::countl_zero(mask | 1)) {}

  uint8_t operator()(uint32_t pixel) const {
    return static_cast<uint8_t>((pixel & mask_) << shift_ >> 24);
  }

 private:
  uint32_t mask_;
  int shift_;
};

// The source must hold a whole Word for each pixel of dest, which ReadPlain ensures through its
// count.
template <class Word>
void ExtractColors(std::span<TRGBPixel> dest, const uint8_t* source, const BmpMasks& masks) {
  const BitField red(masks.red), green(masks.green), blue(masks.blue);
  for (TRGBPixel& color : dest) {
    const Word pixel = Load<Word>(source);
    color = MakeRGBPixel(red(pixel), green(pixel), blue(pixel));
    source += sizeof(Word);
  }
}

void ExtractAlpha(ByteSpan dest, const uint8_t* source, uint32_t mask) {
  // Unlike a colour, a narrow alpha value is stretched, or no pixel could be opaque.
  const BitField alpha(mask);
  // The mask must not be 0, or this divides by zero. Rounding up lets the largest value reach 255:
  // five bits give 248 and a scale of 67386, and 248 * 67386 >> 16 is 255, where 67385 would give
  // 254.
  const int scale = CeilDiv(255 << 16, alpha(mask));
  for (uint8_t& value : dest) {
    value = static_cast<uint8_t>(alpha(Load<uint32_t>(source)) * scale >> 16);
    source += sizeof(uint32_t);
  }
}

// Fills an allocated bitmap from the rows of a file.
class PixelReader {
 public:
  // Keeps references to the header and the bitmap, so both must outlive it. The depth is checked
  // before it is used as a shift.
  PixelReader(const BmpHeader& header, TKvBitmap& bitmap, TKvProgressRecord& progress)
      : header_(header),
        bitmap_(bitmap),
        rows_(progress, header.size.height),
        palette_(PaddedPalette(header.colors)),
        indexes_(header.bitCount <= 8 ? header.size.width : 0) {
    Require(ConvertsBmpDepth(header.bitCount), "Unsupported bitmap depth");
    if (bitmap.GetPixelFormat() == kv8p) {
      bitmap.SetPalette(header.colors);
      bitmap.QuantizeColors = 1 << header.bitCount;
    }
  }

  void ReadRunLength(ConstByteSpan data) {
    BmpRunLengthDecoder decoder(data, header_.bitCount);
    // The decoder carries its position from row to row, so it has to be called in file order,
    // whichever way y runs. Pixels past the end of the data are not stored.
    ForEachRow(
        [&](int y) { StoreIndexes(y, ByteSpan(indexes_).first(decoder.ReadRow(indexes_))); });
  }

  void ReadPlain(ByteReader& reader, bool withAlpha) {
    const bool hasAlpha = header_.bitCount == 32 && header_.masks.alpha != 0;
    TKvBitmap* alpha = withAlpha && hasAlpha ? NewAlphaChannel(bitmap_) : nullptr;
    ForEachRow([&](int y) {
      const ConstByteSpan row = reader.TakeUpTo(header_.RowLen());
      // Counts only whole pixels that are present, and leaves out the padding. With a width of 10
      // at 24 bits, a last row cut to 20 bytes gives 20 * 8 / 24 = 6 pixels.
      const auto count = static_cast<size_t>(
          std::min<int64_t>(header_.size.width, int64_t{std::ssize(row)} * 8 / header_.bitCount));
      StorePixels(y, row, count);
      if (alpha != nullptr)
        ExtractAlpha(alpha->Row(y).first(count), row.data(), header_.masks.alpha);
    });
    // DecodeBMP reads the Full flag afterwards, so it has to be brought up to date once the rows
    // are in.
    if (alpha != nullptr) alpha->UpdateFull();
  }

 private:
  template <class RowReader>
  void ForEachRow(RowReader readRow) {
    const int height = header_.size.height;
    for (int i = 0; i < height; ++i) {
      rows_.Report(i);
      // The first row of a bottom-up file goes to y = height - 1.
      readRow(header_.topDown ? i : height - 1 - i);
    }
  }

  std::span<TRGBPixel> Colors(int y, size_t count) {
    return bitmap_.Pixels<TRGBPixel>(y).first(count);
  }

  void StorePixels(int y, ConstByteSpan row, size_t count) {
    switch (header_.bitCount) {
      case 1: return StoreBits(y, row, static_cast<int>(count));
      case 2:
      case 4:
        UnpackSamples(ByteSpan(indexes_).first(count), row, header_.bitCount);
        return StoreIndexes(y, ByteSpan(indexes_).first(count));
      case 8: return StoreIndexes(y, row.first(count));
      case 16: return ExtractColors<uint16_t>(Colors(y, count), row.data(), header_.masks);
      case 32: return ExtractColors<uint32_t>(Colors(y, count), row.data(), header_.masks);
      case 24: CopyBytes(BytesOf(Colors(y, count)), row);
    }
  }

  // The colours themselves stay in ColorMap.
  void StoreBits(int y, ConstByteSpan row, int count) {
    const ByteSpan dest = bitmap_.Row(y).first(CeilDiv(count, 8));
    CopyBytes(dest, row);
    if (header_.HasLighterFirst()) InvertBytes(dest);
    // Clears the bits after the last pixel, which the inversion may have set. For 10 pixels the
    // shift is 2, and the low byte of 0x3FC0 is 0xC0, which keeps two bits. The test also avoids
    // calling back() on an empty row.
    if (count % 8 != 0) dest.back() &= static_cast<uint8_t>(0xFF00 >> count % 8);
  }

  void StoreIndexes(int y, ConstByteSpan indexes) {
    if (bitmap_.GetPixelFormat() == kv24RGB) {
      ApplyPalette(Colors(y, indexes.size()), indexes, palette_);
    } else {
      CopyBytes(bitmap_.Row(y), indexes);
    }
  }

  const BmpHeader& header_;
  TKvBitmap& bitmap_;
  RowProgress rows_;
  ColorTable palette_;
  Bytes indexes_;
};

// The size fields are often left zero, or count the headers alone.
int64_t RunLengthDataSize(const ByteReader& reader, const BmpHeader& header, int64_t fileEnd) {
  // With pixels at 1078 and a file end of 5000, this gives 3922 bytes. A size field of 0 puts the
  // end at the start of the file, so the image size is tried next, and then the rest of the
  // stream.
  if (fileEnd > reader.Position()) return fileEnd - reader.Position();
  return header.imageSize > 0 ? header.imageSize : reader.Remaining();
}

}  // namespace

bool ConvertsBmpDepth(int bitCount) {
  return (std::has_single_bit<unsigned>(bitCount) && bitCount <= 32) || bitCount == 24;
}

void ReadBmpRows(ByteReader& reader, const BmpHeader& header, TKvBitmap& bitmap,
                 TKvProgressRecord& progress) {
  PixelReader(header, bitmap, progress).ReadPlain(reader, /*withAlpha=*/true);
}

void DecodeBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, const BmpReadOptions& options) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    const int64_t start = reader.Position();
    // Without a file header the offset stays 0, and the size is taken before the bitmap header is
    // read, so that it counts from the same start.
    const FileHeader file =
        options.NoFileHeader ? FileHeader{reader.Remaining()} : ReadFileHeader(reader);
    const BmpHeader header = ReadBmpHeader(reader);
    Describe(header, params);
    if (options.ParamsOnly || header.size.IsEmpty()) return;

    Require(CanDecode(header), "Unsupported bitmap depth or compression");
    // Offsets count from the file header, which need not be at the start of the stream. Seeking
    // also passes over any gap after the colours.
    if (file.dataOffset > 0) reader.SeekTo(start + file.dataOffset);
    Require(!reader.AtEnd(), "The bitmap has no pixels");
    // Ends of line, deltas and the end of the bitmap skip any area in a few bytes.
    const bool runLength = header.IsRunLength() && header.bitCount <= 8;
    AllocateFor(reader, bitmap, header.size, ChooseFormat(header, params),
                runLength ? Density::Unbounded() : Density::Plain(header.bitCount));

    PixelReader pixels(header, bitmap, progress);
    if (runLength) {
      const int64_t fileEnd = start + (options.DataSize > 0 ? options.DataSize : file.fileSize);
      pixels.ReadRunLength(reader.TakeUpTo(RunLengthDataSize(reader, header, fileEnd)));
    } else {
      pixels.ReadPlain(reader, !options.IgnoreAlpha);
    }
    // Most writers leave the fourth byte zero, and do not mean an invisible picture.
    const TKvBitmap* alpha = bitmap.AlphaChannel();
    // An alpha channel that is opaque throughout says nothing, so it is dropped as well.
    if (alpha != nullptr && (alpha->Full || alpha->IsAllZero())) bitmap.RemoveAlphaChannel();
  });
}

void DecodeBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  DecodeBMP(stream, bitmap, params, progress,
            BmpReadOptions{.ParamsOnly = paramsOnly, .IgnoreAlpha = !params.BmpHandleAlpha});
}

}  // namespace kovra
