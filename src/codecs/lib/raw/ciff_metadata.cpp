// What a CIFF file has in place of an EXIF block.
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/raw/ciff.h"
#include "codecs/raster/tiff/tags.h"
#include "model/byte_writer.h"
#include "model/params.h"

namespace kovra::raw {
namespace {

enum RecordType : uint16_t {
  kDescription = 0x0805,
  kFirmware = 0x080B,
  kCameraSettings = 0x102D,
  kImageInfo = 0x1810,
  kPreview = 0x2007,
  kThumbnail = 0x2008,
};

// The walk below enters records of these types as heaps; a record of another type is shown once
// and not entered.
constexpr uint16_t kHeapTypes[] = {0x2800, 0x2807, 0x3000, 0x3002, 0x3003, 0x3004, 0x300A, 0x300B};

constexpr uint16_t kNoteCameraSettings = 1;
constexpr uint16_t kNoteShotInfo = 4;

// Many records may share the same bytes, so these bound what a small file can make us do.
constexpr int64_t kLongestText = 4096;
constexpr int64_t kLongestArray = 4096;
constexpr size_t kMostPreviews = 8;

struct NoteArray {
  uint16_t tag = 0;
  std::vector<uint16_t> values;
};

// Lays the note out as a TIFF directory: a two-byte count, a twelve-byte entry for each array,
// then the values. Offsets count from the start of the note and are summed before any value is
// written, so both loops must take the arrays in the same order. With two arrays, the first
// holding 10 values, the values start at 26 and 46.
Bytes MakerNoteOf(std::span<const NoteArray> arrays) {
  ByteWriter note;
  note.U16(std::ssize(arrays));
  int64_t offset = 2 + tiff::kEntrySize * std::ssize(arrays);
  for (const NoteArray& array : arrays) {
    note.U16(array.tag).U16(static_cast<int>(tiff::FieldType::kShort));
    note.U32(std::ssize(array.values)).U32(offset);
    offset += 2 * std::ssize(array.values);
  }
  for (const NoteArray& array : arrays) note.Append(BytesOf(std::span(array.values)));
  return note.Release();
}

// Returns the size of the preview, which is empty when it cannot be read.
Size ReadPreview(TStream& stream, int64_t offset, TKvBitmap& bitmap, bool paramsOnly) {
  // The preview's own fields go into a throwaway record, so they cannot overwrite what the CIFF
  // records gave. A failed decode shows as an aborted progress.
  TIOParamsVals params;
  LocalProgress progress;
  stream.SetPosition(offset);
  DecodeJpeg(stream, bitmap, params, progress, {.ParamsOnly = paramsOnly});
  return progress.Aborted() ? Size{} : Size{params.Width, params.Height};
}

void ReadSmallestPreview(TStream& stream, std::span<const int64_t> offsets, TKvBitmap& thumbnail) {
  std::optional<int64_t> best;
  Size bestSize;
  for (const int64_t offset : offsets) {
    const Size size = ReadPreview(stream, offset, thumbnail, true);
    if (size.IsEmpty()) continue;
    // A candidate must be smaller on both sides: 160 x 120 replaces 640 x 480, but 100 x 500 does
    // not replace 160 x 120. Of equal sizes the first stays.
    if (best && (size.width >= bestSize.width || size.height >= bestSize.height)) continue;
    best = offset;
    bestSize = size;
  }
  // The loop asked for sizes only, so the winner is decoded again for its pixels. With no readable
  // preview, or if this second decode fails, the bitmap is freed.
  if (!best || ReadPreview(stream, *best, thumbnail, false).IsEmpty()) thumbnail.FreeImage();
}

struct Findings {
  std::vector<NoteArray> arrays;
  std::vector<int64_t> previews;
};

void ReadRecord(RawFile& file, const CiffRecord& record, TIOParamsVals& params, Findings& found) {
  const auto text = [&](int64_t skipped) {
    return file.Text(record.offset + skipped, std::min(record.size - skipped, kLongestText));
  };
  const auto keep = [&](uint16_t tag) {
    found.arrays.push_back({tag, file.Words(record.offset, std::min(record.size, kLongestArray))});
  };

  switch (record.type) {
    case kDescription: params.ExifImageDescription = text(0); break;
    case kFirmware: params.ExifSoftware = text(0); break;
    case kCiffMakeAndModel:
      params.ExifMake = text(0);
      // Make and model share one record with one byte between them: after a make of 5 characters
      // the model starts at byte 6.
      params.ExifModel = text(std::ssize(*params.ExifMake) + 1);
      break;
    case kCiffShotInfo: keep(kNoteShotInfo); break;
    case kCameraSettings: keep(kNoteCameraSettings); break;
    case kImageInfo:
      params.ExifPixelXDimension = static_cast<int>(file.U32(record.offset));
      params.ExifPixelYDimension = static_cast<int>(file.U32(record.offset + 4));
      break;
    case kPreview:
    case kThumbnail:
      // Only the offset is noted here. Decoding moves the stream's position, so it waits until the
      // walk is over.
      if (found.previews.size() < kMostPreviews) found.previews.push_back(record.offset);
      break;
    default: break;
  }
}

std::optional<Findings> WalkCIFFMetadata(TStream& stream, TIOParamsVals& params) {
  RawFile file(stream);
  if (!file.Has(0, "II") && !file.Has(0, "MM") && !IsCiff(file)) return std::nullopt;
  file.order = file.OrderAt(0);

  Findings found;
  WalkCiff(file, [&](const CiffRecord& record) {
    ReadRecord(file, record, params, found);
    return std::ranges::count(kHeapTypes, record.type) > 0;
  });
  return found;
}

}  // namespace

void ReadCIFFMetadata(TStream& stream, TIOParamsVals& params) {
  const std::optional<Findings> found = WalkCIFFMetadata(stream, params);
  if (!found) return;
  ReadSmallestPreview(stream, found->previews, params.GetExifThumbnail());
  params.ExifMakerNote.Data = MakerNoteOf(found->arrays);
  params.ExifMakerNote.ReadTagTable();
}

}  // namespace kovra::raw
