/*
 * Writes a bitmap file from the bitmap and the parameters. MakeHeader settles the depth, header
 * form and coding first, and FileWriter then picks a row writer by depth. Writers with a palette
 * set it before WriteFile, because it takes part in the size of the headers. WriteFile writes the
 * headers with zero sizes, lets the row writer append each row to a shared block, and then goes
 * back to write the headers again with the real sizes, so the stream must be able to seek.
 */
#include "codecs/raster/bmp/bmp.h"
#include "codecs/raster/bmp/header.h"
#include "codecs/raster/bmp/run_length.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/quantizer.h"
#include "model/resolution.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "model/streams.h"
#include "platform/exceptions.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

// Rows are gathered into writes of about this size.
constexpr size_t kBlockSize = 64 * 1024;

// The order matters: a depth of 1 or 4 bits wins over the sample count, and either choice of a
// palette wins over an alpha channel, which is then not written.
int ChooseBitCount(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  if (params.BitsPerSample == 1 || params.BitsPerSample == 4) return params.BitsPerSample;
  if (params.SamplesPerPixel == 1) return 8;
  return bitmap.HasAlphaChannel() ? 32 : 24;
}

uint32_t ChooseHeaderSize(BmpVersionKind version, int bitCount) {
  // The core header knows no 32-bit pixels.
  if (version == BmpVersionKind::kOs2V1 && bitCount < 32) return kBmpCoreHeaderSize;
  // A 32-bit image asked for as OS/2 version 1 thus gets the 40-byte header.
  return version == BmpVersionKind::kOs2V2 ? kBmpOs2HeaderSize : kBmpInfoHeaderSize;
}

BmpHeader MakeHeader(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  const int bitCount = ChooseBitCount(bitmap, params);
  // 32 bits are set apart because shifting a 32-bit value by 32 is undefined.
  BmpHeader header = {.headerSize = ChooseHeaderSize(params.BmpVersion, bitCount),
                      .size = bitmap.GetSize(),
                      .bitCount = bitCount,
                      .pixelsPerMetreX = PixelsPerMetre(params.DpiX),
                      .pixelsPerMetreY = PixelsPerMetre(params.DpiY),
                      .importantColors = bitCount < 32 ? 1u << bitCount : 1};
  if (header.IsCore()) {
    // The core header stores width and height in 16 bits. It has no field for the coding either,
    // so a request for run-length coding has no effect on it.
    Require(std::max(header.size.width, header.size.height) <= UINT16_MAX,
            "The image is too large for an OS/2 bitmap");
  } else if (params.BmpCompression == BmpCompressionKind::kRunLength) {
    if (bitCount == 4) header.coding = BmpCoding::kRle4;
    if (bitCount == 8) header.coding = BmpCoding::kRle8;
  }
  return header;
}

class FileWriter {
 public:
  // The row buffer takes its length from the header, so header_ must stay declared before row_.
  FileWriter(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
             TKvProgressRecord& progress)
      : stream_(stream),
        bitmap_(bitmap),
        params_(params),
        progress_(progress),
        header_(MakeHeader(bitmap, params)),
        row_(BufferLength(header_.RowLen())) {}

  void Write() {
    switch (header_.bitCount) {
      case 1: return WriteBilevel();
      case 24: return WriteColors();
      case 32: return WriteColorsAndAlpha();
      default: return WriteIndexes();
    }
  }

 private:
  void WriteBilevel() {
    const BilevelImage image(bitmap_);
    SetPalette(image.Colors());
    WriteFile([&](int y) {
      CopyRowBits(row_, image->Row(y), 0, 0, header_.size.width);
      block_.Append(row_);
    });
  }

  void WriteIndexes() {
    TKvQuantizer quantizer(bitmap_, 1 << header_.bitCount);
    SetPalette(quantizer.Palette());
    // Copying the indexes unchanged relies on the quantizer returning the bitmap's own palette in
    // the same order.
    const bool ownIndexes = bitmap_.GetPixelFormat() == kv8p && header_.bitCount == 8;
    RgbRows colors(bitmap_);
    Bytes indexes(header_.size.width);
    WriteFile([&](int y) {
      if (ownIndexes) {
        CopyBytes(indexes, bitmap_.Row(y));
      } else {
        quantizer.IndexRow(indexes, colors[y]);
      }
      // Coded rows differ in length, so they go straight to the block and not through the fixed
      // row buffer.
      if (header_.IsRunLength()) return EncodeBMPRLERow(block_, indexes, header_.bitCount);
      PackSamples(row_, indexes, header_.bitCount);
      block_.Append(row_);
    });
  }

  void WriteColors() {
    RgbRows colors(bitmap_);
    WriteFile([&](int y) {
      const ConstByteSpan row = BytesOf(colors[y]);
      // Only the length of the row buffer is used here: five pixels take 15 bytes, and one zero
      // fills them up to 16.
      block_.Append(row).Zeros(row_.size() - row.size());
    });
  }

  void WriteColorsAndAlpha() {
    RgbRows colors(bitmap_);
    const Bytes opaque(header_.size.width, 255);
    WriteFile([&](int y) {
      const std::span<const TRGBPixel> row = colors[y];
      // The channel exists whenever this runs, since 32 bits are chosen only for a bitmap that has
      // one.
      const ConstByteSpan alpha = params_.BmpHandleAlpha ? bitmap_.AlphaChannel()->Row(y) : opaque;
      JoinAlpha(row_, row, alpha);
      block_.Append(row_);
    });
  }

  void SetPalette(std::span<const TRGBPixel> colors) {
    header_.colors.assign(colors.begin(), colors.end());
    params_.ColorMap = header_.colors;
  }

  // `appendRow` adds one row to the block. The sizes in the headers are filled in afterwards.
  template <class RowAppender>
  void WriteFile(RowAppender appendRow) {
    const int64_t start = stream_.Position();
    // Reserves the space. The palette must not change before the second call, or the headers would
    // no longer fit. With 256 colours and a 40-byte header they take 14 + 40 + 1024 = 1078 bytes.
    WriteHeaders(0, 0);
    const int64_t dataOffset = stream_.Position() - start;

    RowProgress rows(progress_, header_.size.height);
    for (int i = 0; i < header_.size.height; ++i) {
      rows.Report(i);
      appendRow(header_.size.height - 1 - i);
      // Tested after whole rows, so a block can grow past the limit by up to one row.
      if (block_.Size() >= kBlockSize) Flush();
    }
    // Comes before the file size is taken, so that the image size includes the end mark.
    if (header_.IsRunLength()) EndBMPRLEData(block_);
    Flush();

    const int64_t fileSize = stream_.Position() - start;
    Require(fileSize <= UINT32_MAX, "The image is too large for a bitmap file");
    header_.imageSize = static_cast<uint32_t>(fileSize - dataOffset);
    stream_.SetPosition(start);
    WriteHeaders(fileSize, dataOffset);
    // Leaves the stream after the image and not after its headers, ready for whatever the caller
    // writes next.
    stream_.SetPosition(start + fileSize);
  }

  void WriteHeaders(int64_t fileSize, int64_t dataOffset) {
    block_.Text(kBmpSignature).U32(fileSize).U32(0).U32(dataOffset);
    WriteBmpHeader(block_, header_);
    Flush();
  }

  // A short write ends the file at once, so that its headers stay unfinished.
  void Flush() {
    bool failed = false;
    SafeStreamWrite(stream_, failed, block_.Data());
    block_.Clear();
    if (failed) throw EWriteError();
  }

  TStream& stream_;
  const TKvBitmap& bitmap_;
  TIOParamsVals& params_;
  TKvProgressRecord& progress_;
  BmpHeader header_;
  Bytes row_;  // Its padding stays zero.
  ByteWriter block_;
};

}  // namespace

void EncodeBMP(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    // Tested before FileWriter is built, since its constructor already derives the header from the
    // bitmap.
    Require(!bitmap.IsEmpty(), "There is no image to write");
    FileWriter(stream, bitmap, params, progress).Write();
  });
}

}  // namespace kovra
