/*
 * Turns a block of annotation entries into marks and back. On reading, an attributes entry opens a
 * mark and the named blocks after it are collected in a PendingMark; the next attributes entry, or
 * the end of the data, hands that mark to Emit, which decodes the blocks its type calls for. On
 * writing, each mark becomes its attributes, then its shape, image or text blocks, then a group
 * and an index block. Collected blocks are views into the caller's buffer, so they must be decoded
 * before loading returns.
 */
#include "codecs/raster/imaging_annotations.h"

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/dib_bitmap.h"
#include "platform/exceptions.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "proc/dib_header.h"
#include "proc/dib_transfer.h"

namespace kovra {
namespace {

enum class EntryType : uint32_t { kDefaultBlock = 2, kAttributes = 5, kMarkBlock = 6 };

// A name may have at most 8 bytes, since WriteBlock pads it with kNameSize less its length;
// "OiAnoDat" fills the field and has no closing zero.
constexpr std::string_view kShapeBlock = "OiAnoDat";
constexpr std::string_view kImageBlock = "OiDIB";
constexpr std::string_view kTextBlock = "OiAnText";
constexpr std::string_view kGroupBlock = "OiGroup";
constexpr std::string_view kIndexBlock = "OiIndex";

constexpr int kNameSize = 8;
// The name and the 4-byte length of the data. The data themselves are not counted in it.
constexpr int kBlockHeaderSize = 12;
constexpr int kPointSize = 8;
constexpr int kTextHeaderSize = 16;
constexpr int kTextScaleOffset = 8;
constexpr int kImageRecordSpareSize = 32;
constexpr int kFullScale = 1000;
constexpr int kImageDpi = 200;

// Divided by the resolution of the screen that a text was made on, it gives the text's scale.
constexpr double kTextScaleBase = 72000;

// Run-length coding packs no more than this.
constexpr int kMaxPixelsPerByte = 128;

bool IsLine(ImagingMarkType type) {
  return type == ImagingMarkType::kStraightLine || type == ImagingMarkType::kFreehandLine;
}

// Relies on the text types standing together in the enumeration, from kTypedText to kNote.
bool IsText(ImagingMarkType type) {
  return type >= ImagingMarkType::kTypedText && type <= ImagingMarkType::kNote;
}

// A mark whose named blocks are still arriving.
struct PendingMark {
  TKvImagingObject object;
  ConstByteSpan shape;
  ConstByteSpan image;
  ConstByteSpan text;
};

std::vector<Point> ReadPoints(ConstByteSpan block) {
  // Eight bytes are also what the two counts before the points take up, so a shorter block has no
  // points.
  if (block.size() < kPointSize) return {};
  ByteReader reader(block);
  reader.Skip(4);  // The room that the line had for points.
  const int64_t count = reader.U32();
  // The stated count is capped by what the block holds, so it cannot force a huge allocation: a
  // block of 28 bytes that claims 100 points yields (28 - 8) / 8 = 2.
  std::vector<Point> points(static_cast<size_t>(std::min(count, reader.Remaining() / kPointSize)));
  for (Point& point : points) point = {reader.I32(), reader.I32()};
  return points;
}

void ReadText(ConstByteSpan block, TKvImagingObject& object) {
  if (block.size() < kTextHeaderSize) return;
  object.Text = UpToZero(AsText(block.subspan(kTextHeaderSize)));
  // A scale of 0 leaves the height alone, as dividing by it would give no finite height. A text
  // made at 96 dpi has the scale 750; read at 96 dpi, 72000 / 750 / 96 = 1 keeps its height.
  if (const uint32_t scale = Load<uint32_t>(&block[kTextScaleOffset]); scale != 0) {
    object.SetFontHeight(
        Round(kTextScaleBase / scale * object.FontHeight() / GetScreenResolution().y));
  }
}

std::optional<TKvBitmap> ReadImage(ConstByteSpan dib) {
  if (dib.size() < kPackedDibHeaderSize) return std::nullopt;
  ByteReader reader(dib);
  const Size size = DibHeader::Read(reader).Extent();
  // Weighs the claimed size against the data before anything is drawn: 1,000 bytes may stand for
  // about 128,000 pixels. A refused image leaves its mark in place without a picture.
  if (size.width < 0 || size.Area() / kMaxPixelsPerByte > std::ssize(dib)) return std::nullopt;

  TKvDibbitmap drawing;
  if (!CopyDIBToDibbitmap(dib, drawing).drawn) return std::nullopt;
  TKvBitmap image;
  image.CopyFromTKvDibbitmap(&drawing);
  return image;
}

void Emit(PendingMark mark, TKvImagingAnnot& annotations) {
  const ImagingMarkType type = mark.object.Type();
  // ReadEntries also emits the blank mark that stands before the first attributes entry, so
  // leaving that one out rests on this check.
  if (type < ImagingMarkType::kEmbeddedImage) return;
  if (type == ImagingMarkType::kEmbeddedImage) mark.object.Image = ReadImage(mark.image);
  if (IsLine(type)) mark.object.Points = ReadPoints(mark.shape);
  if (IsText(type)) ReadText(mark.text, mark.object);
  // A type that is no image, line or text is kept with its attributes alone.
  annotations.Objects.push_back(std::move(mark.object));
}

void ReadEntries(ByteReader& reader, PendingMark& mark, TKvImagingAnnot& annotations) {
  reader.Skip(4);
  const int namePadding = reader.U32() == 0 ? 4 : 0;  // Blocks from 16-bit programs have it.
  while (!reader.AtEnd()) {
    const EntryType entry{reader.U32()};
    reader.Skip(4);  // The size, which the type implies.
    if (entry == EntryType::kAttributes) {
      // Emitting first means that attributes cut short cost only the new mark, not the one before.
      // The exchange also empties the spans, so no block passes from one mark to the next.
      Emit(std::exchange(mark, {}), annotations);
      CopyBytes(mark.object.Attributes, reader.Take(TKvImagingObject::kAttributesSize));
    } else if (entry == EntryType::kMarkBlock || entry == EntryType::kDefaultBlock) {
      const std::string_view name = UpToZero(AsText(reader.Take(kNameSize)));
      const uint32_t size = reader.U32();
      reader.Skip(namePadding);
      const ConstByteSpan data = reader.Take(size);
      // A default block is read to its end only to reach the next entry.
      if (entry == EntryType::kDefaultBlock) continue;
      // A later block of the same name replaces an earlier one. Group and index blocks match no
      // name here and are dropped.
      if (name == kShapeBlock) mark.shape = data;
      if (name == kImageBlock) mark.image = data;
      if (name == kTextBlock) mark.text = data;
    }
  }
}

void WriteBlock(ByteWriter& out, std::string_view name, ConstByteSpan data,
                EntryType entry = EntryType::kMarkBlock) {
  out.U32(static_cast<uint32_t>(entry)).U32(kBlockHeaderSize);
  out.Text(name).Zeros(kNameSize - name.size()).U32(std::ssize(data)).Append(data);
}

void WriteGroupAndIndex(ByteWriter& out, int index, EntryType entry) {
  // Numbers are stored as decimal text with a closing zero, so index 12 takes 3 bytes.
  WriteBlock(out, kGroupBlock, ByteWriter().Text("0").U8(0).Data(), entry);
  WriteBlock(out, kIndexBlock, ByteWriter().Text(std::to_string(index)).U8(0).Data(), entry);
}

void WriteImage(ByteWriter& out, const std::optional<TKvBitmap>& image, ScreenResolution screen) {
  ByteWriter record;
  record.U32(1).U32(kFullScale).U32(screen.x).U32(screen.y).U32(screen.x).U32(screen.y);
  // The shape block is written even when the mark has no picture.
  WriteBlock(out, kShapeBlock, record.Zeros(kImageRecordSpareSize).Data());
  if (!image) return;
  const GlobalBlock dib = _CopyBitmaptoDIBEx(*image, {}, kImageDpi, kImageDpi);
  if (!dib) throw std::bad_alloc();
  WriteBlock(out, kImageBlock, dib.Data());
}

void WritePoints(ByteWriter& out, const std::vector<Point>& points) {
  ByteWriter record;
  // The first count is the room for points, which ReadPoints skips, and the second the points in
  // use; both are the same here. Three points make 8 + 24 = 32 bytes.
  record.U32(std::ssize(points)).U32(std::ssize(points));
  for (const Point point : points) record.U32(point.x).U32(point.y);
  WriteBlock(out, kShapeBlock, record.Data());
}

void WriteText(ByteWriter& out, std::string_view text, ScreenResolution screen) {
  ByteWriter record;
  // The third word lands at kTextScaleOffset, where ReadText looks for it. The length leaves out
  // the closing zero, and ReadText ignores it, stopping at the first zero instead.
  record.U32(0).U32(kFullScale).U32(Trunc(kTextScaleBase / screen.y)).U32(std::ssize(text));
  WriteBlock(out, kTextBlock, record.Text(text).U8(0).Data());
}

}  // namespace

void LoadFromStandardBuffer(TKvImagingAnnot& annotations, ConstByteSpan block) {
  if (block.empty()) return;
  annotations.Clear();
  ByteReader reader(block);
  PendingMark mark;
  try {
    ReadEntries(reader, mark, annotations);
  } catch (const EBadData&) {
    // Damaged annotations are no reason to refuse the page.
  }
  // No attributes entry follows the last mark, so it is still pending here. After damage this also
  // keeps the mark that was being read, with the blocks that had arrived.
  Emit(std::move(mark), annotations);
  annotations.UserChanged = false;
}

Bytes SaveToStandardBuffer(const TKvImagingAnnot& annotations) {
  if (annotations.Objects.empty()) return {};
  const ScreenResolution screen = GetScreenResolution();
  ByteWriter out;
  // Being nonzero, that word also tells ReadEntries to expect no padding after a block's length.
  out.U32(0).U32(1);  // The second word declares 32-bit integers.
  WriteGroupAndIndex(out, 1, EntryType::kDefaultBlock);
  // Marks are numbered from 0 in the order of the list, apart from the 1 in the default index
  // block.
  for (int index = 0; const TKvImagingObject& object : annotations.Objects) {
    out.U32(static_cast<uint32_t>(EntryType::kAttributes)).U32(TKvImagingObject::kAttributesSize);
    out.Append(object.Attributes);
    if (object.Type() == ImagingMarkType::kEmbeddedImage) WriteImage(out, object.Image, screen);
    if (IsLine(object.Type())) WritePoints(out, object.Points);
    if (IsText(object.Type())) WriteText(out, object.Text, screen);
    WriteGroupAndIndex(out, index++, EntryType::kMarkBlock);
  }
  return out.Release();
}

}  // namespace kovra
