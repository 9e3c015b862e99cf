// The blocks of a GIF file, and one walk over them that finds everything but the pixels.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/format_fields.h"

namespace kovra {

inline constexpr std::string_view kGifSignature = "GIF";
inline constexpr std::string_view kGif87Version = "GIF87a";
inline constexpr std::string_view kGif89Version = "GIF89a";

inline constexpr uint8_t kGifExtension = 0x21;
inline constexpr uint8_t kGifImage = 0x2C;
inline constexpr uint8_t kGifTrailer = 0x3B;

inline constexpr uint8_t kGifControlLabel = 0xF9;
inline constexpr uint8_t kGifCommentLabel = 0xFE;
inline constexpr uint8_t kGifControlSize = 4;

// The flags of the screen's and of a frame's descriptor.
inline constexpr uint8_t kGifHasColorTable = 0x80;
inline constexpr uint8_t kGifInterlaced = 0x40;
inline constexpr uint8_t kGifTableSizeMask = 0x07;
inline constexpr int kGifColorResolutionShift = 4;

// The flags of a graphic control extension.
inline constexpr uint8_t kGifTransparent = 0x01;
inline constexpr uint8_t kGifDisposalMask = 0x07;
inline constexpr int kGifDisposalShift = 2;

// The percentages that are reported around the coding of a frame's pixels.
inline constexpr int kGifPercentBefore = 30;
inline constexpr int kGifPercentAfter = 70;

// Positions in the stream.
struct GifExtent {
  int64_t begin = 0;
  int64_t end = 0;
};

struct GifFrame {
  Rect area;  // On the screen.
  bool interlaced = false;
  std::vector<TRGBPixel> colors;  // Empty when the file's table serves.
  GifExtent data;                 // From the minimum code size on.

  bool transparent = false;
  uint8_t transparentIndex = 0;
  GifDisposal disposal = GifDisposal::kUnspecified;
  int delay = 0;

  std::vector<GifExtent> blocks;  // Its control extensions and the image itself.
};

struct GifFile {
  int FrameCount() const { return static_cast<int>(frames.size()); }

  std::string version;
  Size screen;
  uint8_t backgroundIndex = 0;
  uint8_t ratio = 0;
  std::vector<TRGBPixel> colors;
  StringList comments;
  std::vector<GifFrame> frames;

  int64_t trailerPosition = 0;  // Or where the trailer is missing.
  bool cutShort = false;        // The file ends inside a block.
};

// Leaves the stream behind the file. Raises EBadData unless the file has a header.
GifFile ScanGIF(TStream& stream);

// Hands each data sub-block to `take`. False when the data ends before their terminator.
template <class Take>
bool ReadGifSubBlocks(ByteReader& reader, Take take) {
  int length = 0;
  while ((length = reader.NextOrEnd()) > 0) take(reader.TakeUpTo(length));
  return length == 0;
}

// Without the terminator.
void WriteGifSubBlocks(ByteWriter& writer, ConstByteSpan bytes, size_t blockSize);

}  // namespace kovra
