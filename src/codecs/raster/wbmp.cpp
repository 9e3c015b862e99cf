/*
 * Reads and writes images as two zero numbers, a width, a height and rows of packed bits. Decoding
 * checks the header, describes the image in the parameters and, unless only those are wanted,
 * reads the rows straight into a 1-bit bitmap. Encoding reduces the image to two levels, shrinks
 * it if a side is too long, and gathers the whole file in memory before writing it to the stream.
 */
#include "codecs/raster/wbmp.h"

#include "model/byte_writer.h"
#include "model/resolution.h"
#include "model/rgb_rows.h"
#include "model/shapes.h"
#include "model/size_gate.h"
#include "model/threshold.h"
#include "proc/palette_conversion.h"
#include "proc/resample.h"

namespace kovra {
namespace {

constexpr Size kLargestWritten{255, 255};

// A number has seven bits in each byte, the highest first; this bit says that more follow.
constexpr int kContinues = 0x80;

int ReadWBMPInt(ByteReader& reader) {
  int value = 0;
  // Four bytes hold at most 28 bits, so the value can neither overflow nor turn negative; a fourth
  // byte ends the number whatever its top bit says. The bytes 0x81 0x48 give 1 << 7 | 72 = 200.
  for (int length = 0; length < 4; ++length) {
    const int byte = reader.U8();
    value = value << 7 | (byte & ~kContinues);
    if ((byte & kContinues) == 0) break;
  }
  return value;
}

// Takes lengths up to 255, which need one byte or two: 200 becomes 0x81 0x48, and 100 stays 0x64.
void WriteSide(ByteWriter& out, int length) {
  if (length >= kContinues) out.U8(kContinues | length >> 7);
  out.U8(length & ~kContinues);
}

Size ReadHeader(ByteReader& reader) {
  Require(ReadWBMPInt(reader) == 0, "Not a wireless bitmap of type 0");
  Require(ReadWBMPInt(reader) == 0, "Extension headers are not supported");
  // The width needs a statement of its own, since C++ does not fix the order in which the
  // arguments of a call are evaluated.
  const int width = ReadWBMPInt(reader);
  return CheckedSize(width, ReadWBMPInt(reader));
}

// Each new pixel takes the colour that most of its area has.
TKvBitmap ShrinkToLimit(const TKvBitmap& bits) {
  // Scaling reports to a record of its own, so the caller's progress follows only the rows
  // written.
  TKvProgressRecord silent;
  // Averages need more than two levels, so the bits pass through 24-bit pixels before the
  // threshold.
  TKvBitmap gray(FitToBox(bits.GetSize(), kLargestWritten), kv24RGB);
  ResampleFiltered(bits, gray, rfFastLinear, silent);
  TKvBitmap shrunk(gray.GetSize(), kv1g);
  ThresholdTo1Bit(gray, shrunk, 128, silent);
  return shrunk;
}

void WriteImage(TStream& stream, const TKvBitmap& bits, TKvProgressRecord& progress) {
  ByteWriter file;
  file.Zeros(2);
  WriteSide(file, bits.GetWidth());
  WriteSide(file, bits.GetHeight());
  RowProgress rows(progress, bits.GetHeight());
  for (int y = 0; y < bits.GetHeight(); ++y) {
    file.Append(bits.Row(y).first(bits.UsedRowLen()));
    rows.Report(y);
  }
  file.WriteTo(stream);
}

}  // namespace

void DecodeWBMP(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    const Size size = ReadHeader(reader);
    DescribeImage(params, size, 1, 1);
    if (paramsOnly) return;

    // Comes after the return for paramsOnly, so a header without pixels still yields its size.
    Require(!reader.AtEnd(), "The bitmap has no pixels");
    AllocateFor(reader, bitmap, size, kv1g);
    RowProgress rows(progress, size.height);
    for (int y = 0; y < size.height; ++y) {
      reader.ReadOrZero(bitmap.Row(y).first(bitmap.UsedRowLen()));
      rows.Report(y);
    }
  });
}

void EncodeWBMP(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& /*params*/,
                TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    const BilevelImage bits(bitmap);
    // Tests the position of the last pixel, not the size: a side of 255 counts as 254 and is kept,
    // while 256 is shrunk.
    if (kLargestWritten.Contains(bits->GetWidth() - 1, bits->GetHeight() - 1)) {
      WriteImage(stream, *bits, progress);
    } else {
      WriteImage(stream, ShrinkToLimit(*bits), progress);
    }
  });
}

}  // namespace kovra
