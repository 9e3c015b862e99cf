// Reading the channels of a Photoshop document into bitmaps.
#pragma once

#include "codecs/raster/psd/format.h"
#include "model/byte_reader.h"
#include "model/progress.h"

namespace kovra::psd {

// Raises EBadData when so few bytes cannot hold the channels of an image of this size.
void RequireRoomFor(int64_t availableBytes, Size size, int bitsPerPixel);

// Channels that share a compression code and a table of row lengths: all those of the merged image,
// or a single one of a layer.
class ChannelReader {
 public:
  // Reads the code and the table, and no row may lie beyond the next `length` bytes.
  ChannelReader(ByteReader& reader, int64_t length, Size size, int bits, int channels = 1);

  // Whether rows of fewer bytes than the depth needs are stored.
  bool HasShortRows();
  void SetBits(int bits);

  // Fills one channel of a bitmap of the right size from the next one in the file.
  void ReadInto(TKvBitmap& bitmap, int channel, RowProgress* progress = nullptr);

 private:
  ConstByteSpan NextRow();

  ByteReader& reader_;
  int64_t end_;
  Size size_;
  int bits_ = 0;
  std::vector<uint16_t> packedLengths_;  // Empty for raw rows.
  size_t rowsRead_ = 0;
  Bytes row_;
};

// How the pixels of one document become bitmaps.
struct PixelRules {
  Header header;
  ColorTable palette{};
  int transparentIndex = -1;
  bool native = false;

  // A bitmap to read the channels into: `target` itself, or `spare` when they need a conversion.
  TKvBitmap& Begin(TKvBitmap& target, TKvBitmap& spare, Size size) const;

  // Leaves the finished picture in `target`.
  void Finish(TKvBitmap& target, TKvBitmap& decoded) const;

  bool TakesAlphaChannel() const { return header.bits > 1; }
};

}  // namespace kovra::psd
