// The TIFF codec in the shape that the shared checks take, and small files made by hand.
#pragma once

#include <map>

#include "codecs/raster/tiff/directory_writer.h"
#include "codecs/raster/tiff/exif_block.h"
#include "codecs/raster/tiff/tiff.h"
#include "model/byte_writer.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra::tiff {

inline void Read(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly) {
  DecodeTIFF(stream, bitmap, params, progress, paramsOnly);
}

inline void Write(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                  TKvProgressRecord& progress) {
  EncodeTIFF(stream, &bitmap, params, progress);
}

inline ParamsSetUp Compressed(TiffCompressionKind kind, int bits = 8, int samples = 3) {
  return [=](TIOParamsVals& params) {
    params.TiffCompression = kind;
    WithSamples(bits, samples)(params);
  };
}

inline Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("tiff/" + name)); }

// An EXIF block by ExifTool, big-endian and with a thumbnail.
inline Bytes ExifPayload() {
  return ByteWriter().Text("Exif").U16(0).Append(Fixture("tagged.exif")).Release();
}

using Tags = std::map<uint16_t, std::vector<uint32_t>>;

// The data follows the header. The tags are added to those of one strip of 8-bit gray, or replace
// them; one without values is left out.
inline Bytes MakeFile(Size size, ConstByteSpan data, Tags tags = {}, const char* software = "") {
  tags.merge(Tags{{kTagImageWidth, {static_cast<uint32_t>(size.width)}},
                  {kTagImageLength, {static_cast<uint32_t>(size.height)}},
                  {kTagBitsPerSample, {8}},
                  {kTagPhotometric, {1}},
                  {kTagStripOffsets, {kHeaderSize}},
                  {kTagStripByteCounts, {static_cast<uint32_t>(data.size())}}});
  TMemoryStream stream;
  ByteWriter().Text("II").U16(kVersion).U32(0).Append(data).WriteTo(stream);
  DirectoryWriter directory(stream);
  for (const auto& [tag, values] : tags) directory.Longs(tag, values);
  directory.Text(kTagSoftware, software);
  const uint32_t offset = directory.Finish();
  Bytes file = stream.Release();
  Store<uint32_t>(&file[kFirstLinkOffset], offset);
  return file;
}

}  // namespace kovra::tiff
