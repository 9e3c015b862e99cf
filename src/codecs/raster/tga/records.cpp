/*
 * Reads and writes the fixed-layout parts of a Targa file, its header and the extension area with
 * the footer behind it. Reading starts from the footer at the end of the file, whose offset leads
 * back to the extension area, and fields that can't be used keep their defaults. Writing mirrors
 * that order field by field, so a change to one side needs the same change on the other. The
 * extension functions share the `params` fields, while the header travels as a struct of its own.
 */
#include "codecs/raster/tga/records.h"

#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr int kRunLengthType = 8;
constexpr int kAlphaBitsMask = 0x0F;
constexpr int kRightToLeft = 0x10;
constexpr int kTopDown = 0x20;

// The explicit length of 18 keeps the closing zero byte, which a view made from the bare literal
// would lose.
constexpr std::string_view kSignature{"TRUEVISION-XFILE.\0", 18};
constexpr int kFooterSize = 8 + kSignature.size();

// The extension area, with the lengths of the fields that are of no interest.
constexpr int kExtensionSize = 495;
// With the fixed fields these lengths must add up to kExtensionSize: 2 + 41 + 324 + 12 + 41 + 50 +
// 4 + 4 + 4 + 13 = 495.
constexpr int kNameLength = 41;
constexpr int kCommentsLength = 324;
constexpr int kJobTimeAndSoftwareLength = 50;
constexpr int kTableOffsetsLength = 13;
constexpr int kYearLimit = 2500;
constexpr int kRatioDenominator = 10000;

// A zero in either half means that no ratio is given. Both halves are read first, so the reader
// moves on by four bytes in any case.
double ReadRatio(ByteReader& area, double otherwise) {
  const double numerator = area.U16();
  const double denominator = area.U16();
  return numerator != 0 && denominator != 0 ? numerator / denominator : otherwise;
}

// Lowers the denominator until the numerator fits 16 bits: 1.5 becomes 15000/10000, but 10 would
// need 100000 and becomes 10000/1000. From 65536 up the result stays at 65535/1.
void WriteRatio(ByteWriter& out, double ratio) {
  int denominator = kRatioDenominator;
  while (denominator > 1 && ratio * denominator >= 0x10000) denominator /= 10;
  out.U16(IntLimit(Trunc(ratio * denominator), 0, 0xFFFF)).U16(denominator);
}

// Cuts the name to 40 bytes, so at least one zero follows it in the field of 41.
void WriteName(ByteWriter& out, std::string_view name) {
  name = name.substr(0, kNameLength - 1);
  out.Text(name).Zeros(kNameLength - name.size());
}

void ParseExtension(ConstByteSpan bytes, TIOParamsVals& params) {
  ByteReader area(bytes);
  area.Skip(2);
  params.TgaAuthor = UpToZero(area.Text(kNameLength));
  area.Skip(kCommentsLength);

  DateTimeParts date;
  for (int* part : {&date.month, &date.day, &date.year, &date.hour, &date.minute, &date.second}) {
    *part = area.U16();
  }
  // A year from 2500 on, or parts that make no date, leave the default that the caller has set.
  if (date.year < kYearLimit) params.TgaDate = EncodeDateTime(date).value_or(params.TgaDate);

  params.TgaJobName = UpToZero(area.Text(kNameLength));
  area.Skip(kJobTimeAndSoftwareLength);
  const ConstByteSpan key = area.Take(4);
  params.TgaKeyColor = MakeRGBPixel(key[1], key[2], key[3]);
  params.TgaAspectRatio = ReadRatio(area, params.TgaAspectRatio);
  params.TgaGamma = ReadRatio(area, params.TgaGamma);
}

// 0 when there is no footer, or it names no extension area.
int64_t ReadExtensionOffset(ByteReader& reader) {
  if (reader.Remaining() < kTgaHeaderSize + kFooterSize) return 0;
  reader.SeekTo(reader.Size() - kFooterSize);
  const uint32_t offset = reader.U32();
  reader.Skip(4);
  return reader.Match(kSignature) ? offset : 0;
}

}  // namespace

// The kind is compared after the run-length bit was taken out, so type 0, a file without an image,
// fails here.
bool TgaHeader::IsUsable() const {
  return kind >= TgaKind::kMapped && kind <= TgaKind::kGray && mapType < 2 && !size.IsEmpty() &&
         (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

TgaHeader ReadTgaHeader(ByteReader& reader) {
  TgaHeader header;
  header.idLength = reader.U8();
  header.mapType = reader.U8();
  const int type = reader.U8();
  // Type 10, for example, splits into 2 (true colour) and the run-length bit 8.
  header.kind = static_cast<TgaKind>(type & ~kRunLengthType);
  header.runLength = (type & kRunLengthType) != 0;
  header.firstMapEntry = reader.U16();
  header.mapLength = reader.U16();
  header.mapEntryBits = reader.U8();
  // Braces evaluate their items from left to right, so x is read before y, and width before
  // height.
  header.origin = {reader.U16(), reader.U16()};
  header.size = {reader.U16(), reader.U16()};
  header.bits = reader.U8();
  const int descriptor = reader.U8();
  header.alphaBits = descriptor & kAlphaBitsMask;
  header.rightToLeft = (descriptor & kRightToLeft) != 0;
  header.topDown = (descriptor & kTopDown) != 0;
  return header;
}

void WriteTgaHeader(ByteWriter& out, const TgaHeader& header) {
  Require(header.size.width <= 0xFFFF && header.size.height <= 0xFFFF, "Too large for Targa");
  out.U8(header.idLength).U8(header.mapType);
  out.U8(static_cast<int>(header.kind) | (header.runLength ? kRunLengthType : 0));
  out.U16(header.firstMapEntry).U16(header.mapLength).U8(header.mapEntryBits);
  out.U16(header.origin.x).U16(header.origin.y).U16(header.size.width).U16(header.size.height);
  out.U8(header.bits);
  out.U8(header.alphaBits | (header.rightToLeft ? kRightToLeft : 0) |
         (header.topDown ? kTopDown : 0));
}

void ReadTgaExtension(ByteReader& reader, TIOParamsVals& params) {
  const TgaFields defaults;
  params.TgaAuthor.clear();
  params.TgaJobName.clear();
  params.TgaDate = defaults.TgaDate;
  params.TgaKeyColor = defaults.TgaKeyColor;
  params.TgaAspectRatio = defaults.TgaAspectRatio;
  params.TgaGamma = defaults.TgaGamma;

  const int64_t start = reader.Position();
  const int64_t offset = ReadExtensionOffset(reader);
  // The offset counts from the start of the Targa data, which need not be the start of the stream.
  // An area that would pass the end is ignored as a whole.
  if (offset > 0 && start + offset + kExtensionSize <= reader.Size()) {
    reader.SeekTo(start + offset);
    ParseExtension(reader.Take(kExtensionSize), params);
  }
  reader.SeekTo(start);
}

void WriteTgaExtension(ByteWriter& out, const TIOParamsVals& params, int64_t offset) {
  Require(offset <= 0xFFFFFFFF, "Too large for Targa");
  out.U16(0);
  WriteName(out, params.TgaAuthor);
  out.Zeros(kCommentsLength);

  const DateTimeParts date = DecodeDateTime(params.TgaDate);
  out.U16(date.month).U16(date.day).U16(date.year).U16(date.hour).U16(date.minute).U16(date.second);

  WriteName(out, params.TgaJobName);
  out.Zeros(kJobTimeAndSoftwareLength);
  out.U8(0).U8(params.TgaKeyColor.Red).U8(params.TgaKeyColor.Green).U8(params.TgaKeyColor.Blue);
  WriteRatio(out, params.TgaAspectRatio);
  WriteRatio(out, params.TgaGamma);
  out.Zeros(kTableOffsetsLength);

  // The footer must follow the area directly and come last, because the reader looks for it 26
  // bytes before the end.
  out.U32(offset).U32(0).Text(kSignature);
}

}  // namespace kovra
