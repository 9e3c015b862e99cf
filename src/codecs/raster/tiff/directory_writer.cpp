#include "codecs/raster/tiff/directory_writer.h"

#include <cmath>

#include "model/arithmetic.h"
#include "model/byte_writer.h"
#include "platform/exceptions.h"

namespace kovra::tiff {
namespace {

// As many decimals as fit, up to six.
void AppendFraction(ByteWriter& out, double value, FieldType type) {
  constexpr double kMaxNumerator = 2'147'483'640;
  const double lowest = type == FieldType::kSignedRational ? -kMaxNumerator : 0;
  value = DoubleMin(DoubleMax(value, lowest), kMaxNumerator);
  int denominator = 1'000'000;
  while (std::abs(value) * denominator > kMaxNumerator) denominator /= 10;
  out.U32(Round(value * denominator)).U32(denominator);
}

}  // namespace

uint32_t OffsetOf(TStream& stream) {
  const int64_t position = stream.Position();
  Require(position <= UINT32_MAX, "The file is too large for TIFF");
  return static_cast<uint32_t>(position);
}

uint32_t AlignedOffsetOf(TStream& stream) {
  if (stream.Position() % 2 != 0) ByteWriter().U8(0).WriteTo(stream);
  return OffsetOf(stream);
}

void DirectoryWriter::Add(uint16_t tag, FieldType type, ConstByteSpan value) {
  if (value.empty()) return;
  const size_t itemSize = SizeOf(type);
  Entry entry{tag, type, static_cast<uint32_t>(CeilDiv(value.size(), itemSize)), {}};
  if (entry.IsInline()) {
    CopyBytes(entry.field, value);
  } else {
    Store<uint32_t>(entry.field.data(), AlignedOffsetOf(stream_));
    ByteWriter().Append(value).PadTo(itemSize).WriteTo(stream_);
  }
  entries_.push_back(entry);
}

void DirectoryWriter::Shorts(uint16_t tag, std::span<const int> values) {
  ByteWriter out;
  for (const int value : values) out.U16(IntLimit(value, 0, UINT16_MAX));
  Add(tag, FieldType::kShort, out.Data());
}

void DirectoryWriter::Longs(uint16_t tag, std::span<const uint32_t> values) {
  Add(tag, FieldType::kLong, BytesOf(values));
}

void DirectoryWriter::Rationals(uint16_t tag, std::span<const double> values, FieldType type) {
  ByteWriter out;
  for (const double value : values) AppendFraction(out, value, type);
  Add(tag, type, out.Data());
}

void DirectoryWriter::WholeRational(uint16_t tag, int value) {
  Add(tag, FieldType::kRational, ByteWriter().U32(std::max(value, 0)).U32(1).Data());
}

void DirectoryWriter::Text(uint16_t tag, std::string_view text) {
  if (text.empty()) return;
  Add(tag, FieldType::kAscii, ByteWriter().Text(text).U8(0).Data());
}

void DirectoryWriter::WideText(uint16_t tag, WideStringView text) {
  if (text.empty()) return;
  Add(tag, FieldType::kByte, ByteWriter().Append(BytesOf(std::span(text))).U16(0).Data());
}

uint32_t DirectoryWriter::Finish(uint32_t nextOffset) {
  std::ranges::sort(entries_, {}, &Entry::tag);
  ByteWriter out;
  out.U16(std::ssize(entries_));
  for (const Entry& entry : entries_) {
    out.U16(entry.tag).U16(static_cast<int>(entry.type)).U32(entry.count).Append(entry.field);
  }
  const uint32_t offset = AlignedOffsetOf(stream_);
  out.U32(nextOffset).WriteTo(stream_);
  return offset;
}

}  // namespace kovra::tiff
