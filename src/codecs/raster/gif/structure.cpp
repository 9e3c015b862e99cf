#include "codecs/raster/gif/structure.h"

#include "codecs/raster/gif/gif.h"
#include "model/rgb_table.h"
#include "platform/file_stream.h"
#include "platform/replacing_file_stream.h"

namespace kovra {
namespace {

std::vector<TRGBPixel> ReadColorTable(ByteReader& reader, uint8_t flags) {
  if ((flags & kGifHasColorTable) == 0) return {};
  return ReadRgbTable(reader, 2 << (flags & kGifTableSizeMask));
}

void ReadHeader(ByteReader& reader, GifFile& file) {
  file.version = reader.Text(std::ssize(kGif89Version));
  Require(file.version.starts_with(kGifSignature), "Not a GIF file");
  file.screen = {reader.U16(), reader.U16()};
  const uint8_t flags = reader.U8();
  file.backgroundIndex = reader.U8();
  file.ratio = reader.U8();
  file.colors = ReadColorTable(reader, flags);
}

void ReadControl(ConstByteSpan block, GifFrame& frame) {
  if (block.size() < kGifControlSize) return;
  ByteReader fields(block);
  const uint8_t flags = fields.U8();
  frame.transparent = (flags & kGifTransparent) != 0;
  frame.disposal = static_cast<GifDisposal>(flags >> kGifDisposalShift & kGifDisposalMask);
  frame.delay = fields.U16();
  frame.transparentIndex = fields.U8();
}

// What a comment's line holds in memory beside its text: its string in the list, whose room
// doubles as it grows, beside the room that it leaves while it moves.
constexpr int64_t kCommentLineBytes = 3 * sizeof(std::string);

// Copies a file in memory but for the blocks that it is told to leave out, as the walk meets them.
class Copy {
 public:
  explicit Copy(ConstByteSpan source) : source_(source) {
    copy_.WriteText(kGif89Version);
    copied_ = std::ssize(kGif89Version);
  }

  void LeaveOut(GifExtent block) {
    CopyUpTo(block.begin);
    copied_ = block.end;
  }

  const TMemoryStream& Finish(int64_t trailerPosition) {
    CopyUpTo(trailerPosition);
    ByteWriter().U8(kGifTrailer).WriteTo(copy_);
    return copy_;
  }

 private:
  void CopyUpTo(int64_t position) {
    copy_.WriteBuffer(source_.subspan(copied_, position - copied_));
  }

  ConstByteSpan source_;
  int64_t copied_ = 0;
  TMemoryStream copy_;
};

}  // namespace

GifWalk::GifWalk(TStream& stream) : stream_(stream) {
  ByteReader& reader = reader_.emplace(stream);
  ReadHeader(reader, file_);
  position_ = reader.Position();
}

// Both stand behind the block's introducer.
void GifWalk::ReadExtension() {
  ByteReader& reader = *reader_;
  const int64_t begin = reader.Position() - 1;
  const uint8_t label = reader.U8();
  file_.cutShort = !ReadGifSubBlocks(reader, [&](ConstByteSpan block) {
    if (label == kGifControlLabel) ReadControl(block, frame_);
    if (label != kGifCommentLabel) return;
    // Each sub-block becomes a line, which holds more than its bytes in the file.
    commentBytes_ += kCommentLineBytes + std::ssize(block);
    file_.commentsHeld.Release();
    file_.commentsHeld = CallBudget().Hold(commentBytes_);
    file_.comments.emplace_back(AsText(block));
  });
  if (label == kGifControlLabel && onControl) {
    onControl({begin, reader.Position()}, file_.frameCount);
  }
}

void GifWalk::ReadImage() {
  ByteReader& reader = *reader_;
  frame_.number = file_.frameCount;
  frame_.begin = reader.Position() - 1;
  const Point origin = {reader.U16(), reader.U16()};
  frame_.area = {origin.x, origin.y, origin.x + reader.U16(), origin.y + reader.U16()};
  const uint8_t flags = reader.U8();
  frame_.interlaced = (flags & kGifInterlaced) != 0;
  frame_.colors = ReadColorTable(reader, flags);

  frame_.data.begin = reader.Position();
  reader.U8();  // Minimum code size
  file_.cutShort = !ReadGifSubBlocks(reader, [](ConstByteSpan) {});
  frame_.data.end = reader.Position();
  ++file_.frameCount;
}

const GifFrame* GifWalk::Next() {
  if (ended_) return nullptr;
  if (!reader_) {
    reader_.emplace(stream_);
    reader_->SeekTo(position_);
  }
  ByteReader& reader = *reader_;
  WorkBudget& budget = CallBudget();
  frame_ = {};
  try {
    for (;;) {
      file_.trailerPosition = reader.Position();
      const int introducer = reader.NextOrEnd();
      if (introducer == kGifTrailer || reader.AtEnd()) break;
      // Stray bytes between the blocks are common, and mean nothing.
      if (introducer != kGifExtension && introducer != kGifImage) {
        budget.Spend(kWorkPerGifStrayByte);
        continue;
      }
      budget.Spend(kWorkPerGifBlock);
      if (introducer == kGifExtension) ReadExtension();
      if (introducer == kGifImage) {
        ReadImage();
        return &frame_;
      }
    }
  } catch (const EBadData&) {
    file_.cutShort = true;  // The frames before the cut are as good as any.
  }
  ended_ = true;
  return nullptr;
}

void GifWalk::LendStream() {
  if (!reader_) return;
  position_ = reader_->Position();
  reader_.reset();
}

GifFile ScanGIF(TStream& stream) {
  GifWalk walk(stream);
  while (walk.Next() != nullptr) {
  }
  return std::move(walk.File());
}

void WriteGifSubBlocks(ByteWriter& writer, ConstByteSpan bytes, size_t blockSize) {
  while (!bytes.empty()) {
    const ConstByteSpan block = bytes.first(std::min(bytes.size(), blockSize));
    writer.U8(std::ssize(block)).Append(block);
    bytes = bytes.subspan(block.size());
  }
}

int GIFDeleteImage(const WideString& fileName, int index, bool save) {
  std::optional<TKvWideFileStream> source(std::in_place, fileName);
  try {
    if (!save) {
      const GifFile file = ScanGIF(*source);
      return file.FrameCount() - (index >= 0 && index < file.FrameCount() ? 1 : 0);
    }
    // The copy is made as the walk goes, from the file in memory.
    TMemoryStream whole;
    whole.CopyFrom(*source, source->Size());
    source.reset();  // An open file cannot be replaced.
    whole.SetPosition(0);
    Copy copy(whole.Memory());
    GifWalk walk(whole);
    walk.onControl = [&](GifExtent control, int frame) {
      if (frame == index) copy.LeaveOut(control);
    };
    bool left = false;
    while (const GifFrame* frame = walk.Next()) {
      if (frame->number != index) continue;
      copy.LeaveOut({frame->begin, frame->data.end});
      left = true;
    }
    const GifFile& file = walk.File();
    if (!file.cutShort) {
      ReplacingFileStream dest(fileName);
      dest.WriteBuffer(copy.Finish(file.trailerPosition).Memory());
      dest.Commit();
    }
    return file.FrameCount() - (left ? 1 : 0);
  } catch (const EBadData&) {
    return 0;
  }
}

}  // namespace kovra
