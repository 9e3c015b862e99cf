/*
 * Converts between a frame's pixel indexes and its stored LZW data, which is a byte of root bits,
 * a chain of sub-blocks and a closing zero. Both directions walk the rows through ForEachRow, so
 * that interlaced order is settled in one place. Callers reach the two functions through the hooks
 * at the end.
 */
#include "codecs/raster/gif/lzw.h"

#include "codecs/raster/gif/structure.h"
#include "codecs/raster/lzw.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr int kLeastRootBits = 2;
constexpr int kMostRootBits = 9;
constexpr size_t kDataBlockSize = 254;

struct Pass {
  int firstRow;
  int step;
};

constexpr Pass kSequential[] = {{0, 1}};
// Ten rows are visited as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
constexpr Pass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// Visits the rows in the order in which the file has them.
template <class Byte, class Visit>
void ForEachRow(std::span<Byte> indexes, Size size, bool interlaced, Visit visit) {
  const auto width = static_cast<size_t>(size.width);
  for (const Pass pass : interlaced ? std::span<const Pass>(kInterlaced) : kSequential) {
    for (int y = pass.firstRow; y < size.height; y += pass.step)
      visit(indexes.subspan(y * width, width));
  }
}

// They are measured first, so that the bytes never have to move.
Bytes JoinSubBlocks(ByteReader& reader) {
  const int64_t start = reader.Position();
  ReadGifSubBlocks(reader, [](ConstByteSpan) {});
  Bytes data;
  // The distance counts the length bytes too, so the reserve is slightly more than the data needs.
  data.reserve(BufferLength(reader.Position() - start));
  reader.SeekTo(start);
  ReadGifSubBlocks(
      reader, [&](ConstByteSpan block) { data.insert(data.end(), block.begin(), block.end()); });
  return data;
}

}  // namespace

// Bad data raises nothing here: the stream goes back to its start, which ReadIndexes takes as the
// sign of failure. Rows decoded before that keep their new indexes.
void GIFLZWDecode(TStream& stream, Size size, bool interlaced, ByteSpan indexes) {
  const int64_t start = stream.Position();
  try {
    ByteReader reader(stream);
    const int rootBits = reader.U8();
    Require(rootBits >= kLeastRootBits && rootBits <= kMostRootBits, "Invalid LZW code size");
    const Bytes data = JoinSubBlocks(reader);
    LzwDecoder decoder(data, {.rootBits = rootBits, .tiffStyle = false});
    ForEachRow(indexes, size, interlaced,
               [&](ByteSpan row) { CopyBytes(row, decoder.Next(row.size())); });
  } catch (const EBadData&) {
    stream.SetPosition(start);
  }
}

void GIFLZWEncode(TStream& stream, Size size, bool interlaced, ConstByteSpan indexes,
                  int bitsPerPixel) {
  // One-bit images are coded with two root bits, the least that the decoder above accepts.
  const int rootBits = std::max(bitsPerPixel, kLeastRootBits);
  TMemoryStream codes;
  LzwEncoder encoder(codes, {.rootBits = rootBits, .tiffStyle = false});
  ForEachRow(indexes, size, interlaced, [&](ConstByteSpan row) { encoder.Write(row); });
  encoder.Finish();

  ByteWriter blocks;
  blocks.U8(rootBits);
  WriteGifSubBlocks(blocks, codes.Memory(), kDataBlockSize);
  blocks.U8(0).WriteTo(stream);
}

// Both hooks are set before any dynamic initialiser runs, so start-up code can already read or
// replace them.
constinit TGIFLZWDecodeProc GIFLZWDecodeHook = GIFLZWDecode;
constinit TGIFLZWEncodeProc GIFLZWEncodeHook = GIFLZWEncode;

}  // namespace kovra
