// Sensors that are read out as two fields: the even rows, and then the odd ones.
#include "codecs/lib/raw/loader_context.h"
#include "codecs/lib/raw/model_tests.h"
#include "model/arithmetic.h"
#include "platform/text.h"

namespace kovra::raw {
namespace {

constexpr Packing kTwelveBits{.bits = 12, .shift = 2};

// All in bits.
struct FieldLayout {
  int64_t rowLength = 0;
  int64_t firstField = 0;
  int64_t secondField = 0;
};

// Rounded up, because row 0 is even: of 5 rows, 3 are in the first field and 2 in the second.
int EvenRows(const Camera& camera) { return (camera.size.height + 1) / 2; }

// The gap is given in bytes and lies between the fields, not between rows. Anything that follows
// each row belongs in rowLength instead, where it moves the second field as well.
FieldLayout AdjacentFields(const Camera& camera, int64_t rowLength, int gapBytes = 0) {
  const int64_t start = 8 * camera.dataOffset;
  return {rowLength, start, start + EvenRows(camera) * rowLength + 8 * gapBytes};
}

// `samplesAt` gives the row that starts at a bit position.
template <class ReadRow>
void LoadFields(TRawContext& context, const FieldLayout& layout, ReadRow samplesAt) {
  // With a height of 5, the stored rows 0, 1 and 2 become rows 0, 2 and 4 of the picture, and the
  // stored rows 3 and 4 become 1 and 3.
  const int evenRows = EvenRows(context.camera);
  context.ForEachRow(context.camera.size.height, [&](int stored) {
    const bool odd = stored >= evenRows;
    const int inField = odd ? stored - evenRows : stored;
    const int64_t field = odd ? layout.secondField : layout.firstField;
    context.Store(2 * inField + (odd ? 1 : 0), samplesAt(field + inField * layout.rowLength));
  });
}

void LoadFields(TRawContext& context, const FieldLayout& layout, RowUnpacker& rows, int samples) {
  LoadFields(context, layout, [&](int64_t position) { return rows.AtBit(position, samples); });
}

}  // namespace

// Of ten bytes, eight are the high bits of samples, and the second and the last their low bits.
void RawLoadPowerShot600(TRawContext& context) {
  constexpr int kRowBytes = 1120;
  constexpr size_t kGroupBytes = 10;
  // Shared by all rows to save allocations. The view returned below is good only until the next
  // row clears it, so it has to be stored at once.
  std::vector<uint16_t> samples;
  const auto add = [&](int high, int low) {
    // Ten bits are scaled to fourteen: 255 and 3 give 1023, stored as 16368. The mask is needed
    // because callers pass low bits with others still above them.
    samples.push_back(static_cast<uint16_t>((high << 2 | (low & 3)) << 4));
  };

  LoadFields(context, AdjacentFields(context.camera, 8 * kRowBytes), [&](int64_t position) {
    samples.clear();
    ConstByteSpan bytes = context.file.Range(position / 8, kRowBytes);
    // A row has 112 groups and so 896 samples. An incomplete group at the end of the data is
    // dropped.
    for (; bytes.size() >= kGroupBytes; bytes = bytes.subspan(kGroupBytes)) {
      // The first four samples take their low bits from byte 1, highest pair first, and their high
      // bits from bytes 0, 2, 3 and 4. The other four take theirs from byte 9, lowest pair first.
      for (int i = 0; i < 4; ++i) add(bytes[i == 0 ? 0 : i + 1], bytes[1] >> (6 - 2 * i));
      for (int i = 0; i < 4; ++i) add(bytes[5 + i], bytes[9] >> 2 * i);
    }
    return Samples(samples);
  });
  context.TakeBlackFromMaskedColumns();
}

// Only the compact cameras, whose names begin with E, have fields. The older of them give each
// field half of the file.
void RawLoadNikon12(TRawContext& context) {
  constexpr int kFirstModelWithoutGap = 5000;
  const Camera& camera = context.camera;
  Packing packing = kTwelveBits;
  packing.byteAfterTen = camera.compression == kCompressionNikon;
  RowUnpacker rows(context.file, packing);
  const int samples = camera.rawSize.width;
  FieldLayout layout = AdjacentFields(camera, rows.BitsOf(samples));

  if (!camera.model.starts_with('E')) {
    return context.ForEachRow(camera.size.height, [&](int row) {
      context.Store(row, rows.AtBit(layout.firstField + row * layout.rowLength, samples));
    });
  }
  // E990 is below the limit and E5000 is not. A name without a readable number counts as 0, and so
  // as an older model.
  if (StrToIntDef(camera.model.substr(1), 0) < kFirstModelWithoutGap) {
    // Halved in whole bytes before the change to bits, so a file of 1001 bytes has its second
    // field at bit 4000. This counts from the start of the file, not from dataOffset.
    layout.secondField = context.file.Size() / 2 * 8;
  }
  LoadFields(context, layout, rows, samples);
}

void RawLoadNikonE2100(TRawContext& context) {
  constexpr int kE2100Width = 1616;
  constexpr int kE2100FieldGap = 8792;
  const int width = context.camera.size.width;
  RowUnpacker rows(context.file, {.bits = 12, .shift = 2, .wordBytes = 4});
  // The width tells apart the cameras that share this loader, which differ in the gap between
  // their fields.
  const int gap = width == kE2100Width ? kE2100FieldGap : kZ2FieldGap;
  LoadFields(context, AdjacentFields(context.camera, rows.BitsOf(width), gap), rows, width);
}

void RawLoadNikonE950(TRawContext& context) {
  constexpr int kSpareBits = 28 * 8;
  const int width = context.camera.size.width;
  RowUnpacker rows(context.file, {.bits = 10, .shift = 4});
  // The 28 spare bytes after each row are part of its length, so they are stepped over without
  // being unpacked.
  LoadFields(context, AdjacentFields(context.camera, rows.BitsOf(width) + kSpareBits), rows, width);
}

void RawLoadOlympusFields(TRawContext& context) {
  constexpr int64_t kFieldAlignment = 2048;
  const Size size = context.camera.size;
  RowUnpacker rows(context.file, kTwelveBits);
  FieldLayout layout = AdjacentFields(context.camera, rows.BitsOf(size.width));
  // Half the rows at one and a half bytes a sample make three quarters of a byte per pixel. For
  // 1000 by 100 pixels that is 75000 bytes, rounded up to 75776. The rounding counts from the
  // start of the first field.
  const int64_t fieldBytes = CeilDiv(size.Area() * 3 / 4, kFieldAlignment) * kFieldAlignment;
  layout.secondField = layout.firstField + 8 * fieldBytes;
  LoadFields(context, layout, rows, size.width);
}

}  // namespace kovra::raw
