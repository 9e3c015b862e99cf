// The decompressors of TIFF strips and tiles, each of which hands out its segment row by row.
#pragma once

#include <memory>

#include "codecs/raster/tiff/image_vars.h"
#include "model/size_gate.h"

namespace kovra::tiff {

class RowSource {
 public:
  virtual ~RowSource() = default;

  // Lasts until the next call. It is short or empty once the data has run out.
  virtual ConstByteSpan NextRow() = 0;

  // The bytes and pixels that went through a decoder whose work the segment's size does not limit.
  virtual int64_t UnboundedWork() const { return 0; }
};

struct Segment {
  size_t index = 0;
  Size size;              // The coded width, and the rows that lie inside the image.
  int64_t position = 0;   // In the stream.
  int64_t byteCount = 0;  // As far as the stream goes.
  bool stated = false;    // Whether the file gives the count, rather than the rest of the stream.
};

Segment LocateSegment(const TTIFFVars& vars, size_t index, Size size, int64_t streamSize);

// How many pixels one byte of the image can stand for. Raises EBadData for a compression that
// cannot be decoded.
Density DensityOf(const TTIFFVars& vars);

// The parameters' decoder or else the global one; null when there is neither.
TTIFFLZWDecodeFunc LzwDecoderOf(const TIOParamsVals& params);

// Nobody else may use the reader while the result lives.
std::unique_ptr<RowSource> OpenSegment(ByteReader& reader, const TTIFFVars& vars,
                                       const Segment& segment, TIOParamsVals& params);

}  // namespace kovra::tiff
