// The blocks of a GIF file, and one walk over them that finds everything but the pixels.
#pragma once

#include <functional>
#include <optional>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/format_fields.h"
#include "model/work_budget.h"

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

// The work of a walk over the blocks, as measured on the 64-bit build: a frame's descriptor takes
// some 90 ns and an extension 40, and both are charged as the dearer; a sub-block of data takes 6,
// and a stray byte between the blocks 2.5.
inline constexpr WorkUnits kWorkPerGifBlock = 100;
inline constexpr WorkUnits kWorkPerGifSubBlock = 6;
inline constexpr WorkUnits kWorkPerGifStrayByte = 3;

// Positions in the stream.
struct GifExtent {
  int64_t begin = 0;
  int64_t end = 0;
};

struct GifFrame {
  int number = 0;     // Counting from 0 in file order.
  int64_t begin = 0;  // Of its descriptor.
  Rect area;          // On the screen.
  bool interlaced = false;
  std::vector<TRGBPixel> colors;  // Empty when the file's table serves.
  GifExtent data;                 // From the minimum code size on.

  bool transparent = false;
  uint8_t transparentIndex = 0;
  GifDisposal disposal = GifDisposal::kUnspecified;
  int delay = 0;
};

struct GifFile {
  int FrameCount() const { return frameCount; }

  std::string version;
  Size screen;
  uint8_t backgroundIndex = 0;
  uint8_t ratio = 0;
  std::vector<TRGBPixel> colors;
  StringList comments;
  MemoryCharge commentsHeld;  // Charged to the call as the lines are read.

  // What the walk has passed.
  int frameCount = 0;
  int64_t trailerPosition = 0;  // Or where the trailer is missing.
  bool cutShort = false;        // The file ends inside a block.
};

// Walks the blocks of a GIF file in their order, and keeps of its frames the one that it stands
// at alone, so that a file of millions of frames holds no more than one. Each block that it passes
// is charged to the call's budget.
class GifWalk {
 public:
  // Reads the header from the stream's position. Raises EBadData unless the file has one.
  explicit GifWalk(TStream& stream);

  // What the walk has found so far; once Next has given nothing, the whole file.
  GifFile& File() { return file_; }

  // The next frame, or nothing behind the last one. The file counts it already.
  const GifFrame* Next();

  // Until the next call of Next, the stream is free for others to use.
  void LendStream();

  // Sees each graphic control extension, with the number of the frame that it comes before.
  std::function<void(GifExtent, int)> onControl;

 private:
  void ReadExtension();
  void ReadImage();

  TStream& stream_;
  std::optional<ByteReader> reader_;
  int64_t position_ = 0;  // While the stream is lent.
  bool ended_ = false;
  int64_t commentBytes_ = 0;
  GifFile file_;
  GifFrame frame_;  // The one that Next gave, and then the controls of the one to come.
};

// Walks the whole file, and leaves the stream behind it.
GifFile ScanGIF(TStream& stream);

// Hands each data sub-block to `take`. False when the data ends before their terminator.
template <class Take>
bool ReadGifSubBlocks(ByteReader& reader, Take take) {
  WorkBudget& budget = CallBudget();
  int length = 0;
  while ((length = reader.NextOrEnd()) > 0) {
    budget.Spend(kWorkPerGifSubBlock);
    take(reader.TakeUpTo(length));
  }
  return length == 0;
}

// Without the terminator.
void WriteGifSubBlocks(ByteWriter& writer, ConstByteSpan bytes, size_t blockSize);

}  // namespace kovra
