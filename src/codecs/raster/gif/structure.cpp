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

// Both stand behind the block's introducer.
void ReadExtension(ByteReader& reader, GifFile& file, GifFrame& nextFrame) {
  const int64_t begin = reader.Position() - 1;
  const uint8_t label = reader.U8();
  file.cutShort = !ReadGifSubBlocks(reader, [&](ConstByteSpan block) {
    if (label == kGifControlLabel) ReadControl(block, nextFrame);
    if (label == kGifCommentLabel) file.comments.emplace_back(AsText(block));
  });
  if (label == kGifControlLabel) nextFrame.blocks.push_back({begin, reader.Position()});
}

void ReadImage(ByteReader& reader, GifFile& file, GifFrame frame) {
  const int64_t begin = reader.Position() - 1;
  const Point origin = {reader.U16(), reader.U16()};
  frame.area = {origin.x, origin.y, origin.x + reader.U16(), origin.y + reader.U16()};
  const uint8_t flags = reader.U8();
  frame.interlaced = (flags & kGifInterlaced) != 0;
  frame.colors = ReadColorTable(reader, flags);

  frame.data.begin = reader.Position();
  reader.U8();  // Minimum code size
  file.cutShort = !ReadGifSubBlocks(reader, [](ConstByteSpan) {});
  frame.data.end = reader.Position();
  frame.blocks.push_back({begin, frame.data.end});
  file.frames.push_back(std::move(frame));
}

void ReadBlocks(ByteReader& reader, GifFile& file) {
  GifFrame nextFrame;
  for (;;) {
    file.trailerPosition = reader.Position();
    const int introducer = reader.NextOrEnd();
    if (introducer == kGifTrailer || reader.AtEnd()) return;
    // Stray bytes between the blocks are common, and mean nothing.
    if (introducer == kGifExtension) ReadExtension(reader, file, nextFrame);
    if (introducer == kGifImage) ReadImage(reader, file, std::exchange(nextFrame, {}));
  }
}

void CopyWithout(TStream& source, const GifFile& file, std::span<const GifExtent> blocks,
                 TStream& dest) {
  dest.WriteText(kGif89Version);
  source.SetPosition(std::ssize(kGif89Version));
  for (const GifExtent block : blocks) {
    dest.CopyFrom(source, block.begin - source.Position());
    source.SetPosition(block.end);
  }
  dest.CopyFrom(source, file.trailerPosition - source.Position());
  ByteWriter().U8(kGifTrailer).WriteTo(dest);
}

}  // namespace

GifFile ScanGIF(TStream& stream) {
  ByteReader reader(stream);
  GifFile file;
  ReadHeader(reader, file);
  try {
    ReadBlocks(reader, file);
  } catch (const EBadData&) {
    file.cutShort = true;  // The frames before the cut are as good as any.
  }
  return file;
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
  GifFile file;
  try {
    file = ScanGIF(*source);
  } catch (const EBadData&) {
    return 0;
  }
  const bool exists = index >= 0 && index < file.FrameCount();
  if (save && !file.cutShort) {
    TMemoryStream copy;
    CopyWithout(*source, file, exists ? file.frames[index].blocks : std::vector<GifExtent>(), copy);
    source.reset();  // An open file cannot be replaced.
    ReplacingFileStream dest(fileName);
    dest.WriteBuffer(copy.Memory());
    dest.Commit();
  }
  return file.FrameCount() - (exists ? 1 : 0);
}

}  // namespace kovra
