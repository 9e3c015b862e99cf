/*
 * Writes the image data of a TIFF page and the tags that locate it. WriteImageData splits by
 * compression: JPEG is encoded as a whole in memory and stored as one strip, while other kinds are
 * cut into strips whose rows come from StoredImage and go through an encoder to the stream.
 * Offsets and lengths are measured while writing, so the strip tags are added once the data is in
 * place. Fax images get a few more tags that describe their coding.
 */
#include "codecs/raster/tiff/strip_writer.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/zlib_streams.h"
#include "codecs/raster/tiff/jpeg_data.h"
#include "codecs/raster/tiff/lzw.h"
#include "model/encoders.h"

namespace kovra::tiff {
namespace {

// Aimed-for size of a strip in bytes, measured on the bitmap's rows before compression.
constexpr int64_t kStripSize = 512 << 10;

// 0 is the fastest level and 2 the best; any other value gives the default.
ZCompressionLevel ZipLevel(const TIOParamsVals& params) {
  if (params.TiffZipCompression == 0) return ZCompressionLevel::kFastest;
  return params.TiffZipCompression == 2 ? ZCompressionLevel::kBest : ZCompressionLevel::kDefault;
}

FillOrder FillOrderOf(const TIOParamsVals& params) {
  // Any value other than low bit first, including an invalid one, means high bit first.
  const bool lowFirst = params.TiffFillOrder == static_cast<int>(FillOrder::kLowBitFirst);
  return lowFirst ? FillOrder::kLowBitFirst : FillOrder::kHighBitFirst;
}

// Writes rows `top` up to but not including `bottom`. Each call makes a new encoder, so a strip
// can be decoded without the ones before it.
void WriteStrip(TStream& stream, StoredImage& image, int top, int bottom,
                const TIOParamsVals& params, RowProgress& rows) {
  const auto eachRow = [&](auto write) {
    for (int y = top; y < bottom; ++y) {
      rows.Report(y);
      write(image.Row(y));
    }
  };
  if (IsFax(image.compressionCode)) {
    FaxEncoder encoder(stream, image.Pixels().GetWidth(), FaxCodingOf(image.compression),
                       FillOrderOf(params));
    eachRow([&](ConstByteSpan row) { encoder.EncodeRow(row); });
    // Finish must come before the caller measures the strip, or bytes still held by the encoder
    // would be missing from its length. The same goes for LZW and Zip.
    encoder.Finish();
  } else if (image.compressionCode == CompressionCode::kLzw) {
    LzwEncoder encoder = LzwEncoderOf(params)(stream);
    eachRow([&](ConstByteSpan row) { encoder.Write(row); });
    encoder.Finish();
  } else if (image.compressionCode == CompressionCode::kZip) {
    TZCompressionStream deflater(stream, ZipLevel(params));
    eachRow([&](ConstByteSpan row) { deflater.WriteBuffer(row); });
    deflater.Finish();
  } else if (image.compressionCode == CompressionCode::kPackBits) {
    // Rows are packed one at a time, so no run crosses from one row to the next. The buffer is
    // reused between them.
    Bytes packed;
    eachRow([&](ConstByteSpan row) {
      PackRow(row, packed);
      stream.WriteBuffer(packed);
    });
  } else {
    eachRow([&](ConstByteSpan row) { stream.WriteBuffer(row); });
  }
}

void AddStripTags(DirectoryWriter& directory, int rowsPerStrip, const SegmentTable& strips) {
  directory.Long(kTagRowsPerStrip, rowsPerStrip);
  directory.Longs(kTagStripOffsets, strips.offsets);
  directory.Longs(kTagStripByteCounts, strips.byteCounts);
}

void WriteStrips(DirectoryWriter& directory, StoredImage& image, const TIOParamsVals& params,
                 TKvProgressRecord& progress) {
  TStream& stream = directory.Stream();
  const int height = image.Pixels().GetHeight();
  // Zip data always forms a single strip. Otherwise 1000 rows of 3000 bytes give 3000000 / 524288
  // = 5 strips. The product is taken in 64 bits, as it can exceed an int.
  const int64_t wanted = image.compressionCode == CompressionCode::kZip
                             ? 1
                             : int64_t{height} * image.Pixels().GetRowLen() / kStripSize;
  // A small image yields 0 above and is raised to one strip, while the upper limit ensures at
  // least one row in each. Division rounds down, so 1003 rows in 5 parts make strips of 200 and a
  // sixth with 3 rows.
  const int rowsPerStrip = height / static_cast<int>(std::clamp<int64_t>(wanted, 1, height));

  SegmentTable strips;
  RowProgress rows(progress, height);
  for (int top = 0, bottom = 0; top < height; top = bottom) {
    bottom = top + std::min(rowsPerStrip, height - top);
    strips.offsets.push_back(OffsetOf(stream));
    WriteStrip(stream, image, top, bottom, params, rows);
    // The length is the distance that the stream moved, so nothing else may be written between the
    // two measurements.
    strips.byteCounts.push_back(OffsetOf(stream) - strips.offsets.back());
  }
  AddStripTags(directory, rowsPerStrip, strips);
}

void AddFaxTags(DirectoryWriter& directory, const StoredImage& image, FillOrder fillOrder) {
  // Must name the bit order that the encoder was given. Both come from FillOrderOf.
  directory.Short(kTagFillOrder, static_cast<int>(fillOrder));
  directory.Short(kTagPlanarConfig, kPlanarChunky);
  directory.Short(kTagCleanFaxData, 0);
  // Plain Huffman coding has no T4 or T6 options to state.
  if (image.compression == TiffCompressionKind::kHuffman) return;
  const bool twoDimensional = image.compression == TiffCompressionKind::kGroup3TwoDimensional;
  directory.Long(kTagT4Options, twoDimensional ? kT4TwoDimensional : 0);
  directory.Long(kTagT6Options, 0);
}

// Steps from marker to marker, since a table may hold any pair of bytes.
uint32_t FindStartOfScan(ConstByteSpan jpeg) {
  ByteReader reader(jpeg, ByteOrder::kBig);
  // Steps over the start-of-image marker, which has no length field.
  reader.Skip(2);
  while (AsText(reader.PeekUpTo(2)) != kStartOfScan) {
    reader.Skip(2);
    // A segment's length includes its own two bytes, which have just been read: for 67 there are
    // 65 left to skip.
    reader.Skip(reader.U16() - 2);
  }
  // The marker was only peeked at, so the position is that of the marker itself.
  return static_cast<uint32_t>(reader.Position());
}

// The counterpart of StoredImage::ChooseColorSamples: the encoder must use the colour space that
// the photometric tag will claim.
JpegColorSpaceKind JpegColorSpaceOf(PhotometricCode photometric) {
  switch (photometric) {
    case PhotometricCode::kBlackIsZero: return JpegColorSpaceKind::kGray;
    case PhotometricCode::kYCbCr: return JpegColorSpaceKind::kYCbCr;
    case PhotometricCode::kSeparated: return JpegColorSpaceKind::kCmyk;
    default: return JpegColorSpaceKind::kRgb;
  }
}

void WriteJpeg(DirectoryWriter& directory, const StoredImage& image, const TIOParamsVals& params,
               TKvProgressRecord& progress) {
  // A fresh set of parameters carries just the quality and the colour space, so JPEG settings of
  // the caller do not leak in.
  TIOParamsVals own;
  own.JpegQuality = params.TiffJpegQuality;
  own.JpegColorSpace = JpegColorSpaceOf(image.photometric);
  TMemoryStream jpeg;
  EncodeJpeg(jpeg, image.Pixels(), own, progress, {.PlainInks = true});
  // Checked before anything is copied, so an aborted encoding adds no partial JPEG data to the
  // stream.
  if (progress.Aborted()) throw EAbort();

  TStream& stream = directory.Stream();
  const uint32_t start = OffsetOf(stream);
  stream.WriteBuffer(jpeg.Memory());
  const uint32_t end = OffsetOf(stream);
  uint32_t strip = start;
  const bool oldStyle = image.compressionCode == CompressionCode::kOldJpeg;
  if (oldStyle) {
    // The strip begins at the scan, while the interchange tags cover the whole JPEG stream. With
    // 10000 bytes at offset 8 and the scan 600 bytes in, the strip starts at 608 and is 9400 long.
    strip += FindStartOfScan(jpeg.Memory());
    directory.Short(kTagJpegProc, kJpegProcBaseline);
    directory.Long(kTagJpegInterchangeFormat, start);
    directory.Long(kTagJpegInterchangeFormatLength, end - start);
  }
  if (image.photometric == PhotometricCode::kYCbCr) {
    // States that chroma is halved in both directions, which has to agree with what EncodeJpeg
    // produces.
    directory.Shorts(kTagYCbCrSubSampling, std::array{2, 2});
  }
  // The whole image is one strip, so its row count is the image height.
  AddStripTags(directory, image.Pixels().GetHeight(), {{strip}, {end - strip}});
}

}  // namespace

// JPEG leaves early because it adds its own strip tags. The compression of `image` has been
// checked against its pixels by then, so no further test is made here.
void WriteImageData(DirectoryWriter& directory, StoredImage& image, const TIOParamsVals& params,
                    TKvProgressRecord& progress) {
  if (IsJpeg(image.compressionCode)) return WriteJpeg(directory, image, params, progress);
  WriteStrips(directory, image, params, progress);
  if (IsFax(image.compressionCode)) AddFaxTags(directory, image, FillOrderOf(params));
}

}  // namespace kovra::tiff
