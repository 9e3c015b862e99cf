// Decodes one LZW strip with our decoder and with libtiff, and fails wherever libtiff reads it
// without a complaint and we read it otherwise.

#include <cstdlib>

#include "codecs/raster/tiff/lzw.h"
#include "codecs/raster/tiff/tags.h"
#include "model/byte_writer.h"
#include "model/progress.h"
#include "support/posix/libtiff_rows.h"

namespace kovra {
namespace {

constexpr size_t kMostBytes = 1 << 22;

// A little-endian file of one strip of 8-bit grays.
Bytes TiffAround(ConstByteSpan strip, uint32_t width, uint32_t height) {
  using namespace tiff;
  const struct {
    Tag tag;
    FieldType type;
    uint32_t value;
  } kEntries[] = {
      {kTagImageWidth, FieldType::kLong, width},
      {kTagImageLength, FieldType::kLong, height},
      {kTagBitsPerSample, FieldType::kShort, 8},
      {kTagCompression, FieldType::kShort, static_cast<uint32_t>(CompressionCode::kLzw)},
      {kTagPhotometric, FieldType::kShort, static_cast<uint32_t>(PhotometricCode::kBlackIsZero)},
      {kTagStripOffsets, FieldType::kLong, kHeaderSize},
      {kTagSamplesPerPixel, FieldType::kShort, 1},
      {kTagRowsPerStrip, FieldType::kLong, height},
      {kTagStripByteCounts, FieldType::kLong, static_cast<uint32_t>(strip.size())},
  };
  ByteWriter file;
  file.Text("II").U16(kVersion).U32(kHeaderSize + strip.size() + strip.size() % 2);
  file.Append(strip).PadTo(2).U16(std::size(kEntries));
  for (const auto& entry : kEntries) {
    file.U16(entry.tag).U16(static_cast<uint16_t>(entry.type)).U32(1);
    if (entry.type == FieldType::kShort) {
      file.U16(entry.value).U16(0);
    } else {
      file.U32(entry.value);
    }
  }
  return file.U32(0).Release();
}

// Empty when our decoder fails or ends early. It is given one row at a time, as the reader does.
Bytes DecodeWithOurs(ConstByteSpan strip, size_t width, size_t height) {
  Bytes pixels;
  AbortOnBadData(LocalProgress(), [&] {
    LzwDecoder decoder = TIFFLZWDecode(strip);
    for (size_t y = 0; y < height; ++y) {
      const ConstByteSpan row = decoder.Next(width);
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  });
  return pixels.size() == width * height ? pixels : Bytes{};
}

}  // namespace
}  // namespace kovra

// Two big-endian 16-bit numbers, each plus one, are the width and the height; the strip follows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  constexpr size_t kHeader = 4;
  if (size < kHeader) return 0;
  const size_t width = (data[0] << 8 | data[1]) + 1;
  const size_t height = (data[2] << 8 | data[3]) + 1;
  const ConstByteSpan strip(data + kHeader, size - kHeader);
  // libtiff reads strips that begin so in the old coding from the low bit, which we do not.
  const bool oldCoding = strip.size() >= 2 && strip[0] == 0 && (strip[1] & 1) != 0;
  if (width * height > kMostBytes || oldCoding) return 0;

  const Bytes theirs = ReadStripWithLibtiff(TiffAround(strip, width, height));
  if (!theirs.empty() && DecodeWithOurs(strip, width, height) != theirs) std::abort();
  return 0;
}
