// DCX: a table of offsets, and a PaintBrush image at each.
#include "codecs/raster/pcx/pcx.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"

namespace kovra {
namespace {

// Reads single pages out of a DCX file and inserts new ones. The table behind the signature is
// read into a list of offsets, from which the extent of each page is worked out, and the PCX
// functions handle the page itself. Inserting builds the whole new file in memory and then
// replaces the stream. Offsets count from the start of the stream, so the file must begin there.
constexpr std::string_view kSignature = "\xB1\x68\xDE\x3A";
constexpr size_t kMostPages = 1024;
constexpr int kOffsetSize = sizeof(uint32_t);

// Counted from the start of the stream.
using Offsets = std::vector<int64_t>;

// A zero ends the table, as does its 1024th entry or the end of the data. The keeper restores the
// position, so the same table can be read again, as ReadCheckedOffsets does.
Offsets ReadOffsets(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream);
  reader.SkipUpTo(std::ssize(kSignature));
  Offsets offsets;
  while (offsets.size() < kMostPages && reader.Remaining() >= kOffsetSize) {
    const uint32_t offset = reader.U32();
    if (offset == 0) break;
    offsets.push_back(offset);
  }
  return offsets;
}

Offsets ReadCheckedOffsets(TStream& stream) {
  Require(DetectDCX(stream), "Not a DCX file");
  return ReadOffsets(stream);
}

// Goes to a page and returns its size. The pages may lie in any order.
int64_t SeekPage(TStream& stream, const Offsets& offsets, int index) {
  // A page ends at the nearest offset above its own, or at the end of the stream. With offsets
  // 4100, 9000 and 6000 in 12000 bytes, page 0 has 1900 bytes and page 1 has 3000.
  int64_t end = stream.Size();
  for (const int64_t offset : offsets) {
    if (offset > offsets[index]) end = std::min(end, offset);
  }
  stream.SetPosition(offsets[index]);
  return end - offsets[index];
}

}  // namespace

bool DetectDCX(TStream& stream) {
  if (AsText(PeekBytes(stream, kSignature.size())) != kSignature) return false;
  const int64_t size = stream.Size();
  // SeekPage relies on this, since an offset past the end would give a negative size. An empty
  // table passes.
  return std::ranges::all_of(ReadOffsets(stream), [&](int64_t offset) { return offset < size; });
}

int DCXPageCount(TStream& stream) { return static_cast<int>(ReadOffsets(stream).size()); }

void DecodeDCXPage(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                   TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    const Offsets offsets = ReadCheckedOffsets(stream);
    Require(!offsets.empty(), "The DCX file has no page");
    params.SetImageIndex(std::clamp(params.DcxImageIndex, 0, static_cast<int>(offsets.size()) - 1));
    const int64_t size = SeekPage(stream, offsets, params.DcxImageIndex);
    DecodePCX(stream, bitmap, params, progress, paramsOnly, size);
  });
}

void EncodeDCXPage(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                   TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    stream.SetPosition(0);
    const Offsets old = stream.Size() > 0 ? ReadCheckedOffsets(stream) : Offsets();
    const int oldCount = static_cast<int>(old.size());
    const int index = params.DcxImageIndex;
    // An index outside the pages inserts nothing, and the file is written again as it was.
    const bool inserts = index >= 0 && index <= oldCount;
    Require(!inserts || old.size() < kMostPages, "The DCX file is full");
    const int count = oldCount + (inserts ? 1 : 0);

    ByteWriter table;
    table.Text(kSignature);
    // Leaves room for one more page and for the zero that ends the table: 3 old pages give 4 + 5 *
    // 4 = 24 bytes. If nothing is inserted, the spare entry is zero too.
    const int64_t tableSize = std::ssize(kSignature) + (oldCount + 2) * kOffsetSize;
    TMemoryStream pages;
    for (int i = 0; i < count; ++i) {
      Require(tableSize + pages.Size() <= UINT32_MAX, "The DCX file is full");
      table.U32(tableSize + pages.Size());
      if (inserts && i == index) {
        EncodePCX(pages, bitmap, params, progress);
      } else {
        // Pages behind the new one have moved up by one. Inserting at 1 makes entry 2 the old page
        // 1.
        pages.CopyFrom(stream, SeekPage(stream, old, inserts && i > index ? i - 1 : i));
      }
    }
    if (progress.Aborted()) return;

    // The old pages are copied from this stream until the loop ends, so it is emptied only now. A
    // failure before this point leaves the file as it was.
    stream.SetPosition(0);
    stream.SetSize(0);
    table.Zeros(static_cast<size_t>(tableSize) - table.Size()).WriteTo(stream);
    stream.WriteBuffer(pages.Memory());
  });
}

}  // namespace kovra
