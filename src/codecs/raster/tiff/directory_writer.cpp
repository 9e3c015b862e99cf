/*
 * Builds one TIFF directory in two steps. The typed methods pack their items into bytes for Add(),
 * which keeps a short value inside its entry and writes a longer one to the stream at once, so
 * that only its offset waits in memory. Finish() sorts the waiting entries and writes them behind
 * the values, so it has to follow the last Add(). Real numbers first go through a search for a
 * fraction whose two terms fit the type.
 */
#include "codecs/raster/tiff/directory_writer.h"

#include <cmath>

#include "model/arithmetic.h"
#include "model/byte_writer.h"
#include "platform/exceptions.h"

namespace kovra::tiff {
namespace {

struct Fraction {
  uint64_t numerator;
  uint64_t denominator;

  // Zero means that the quotient rounds to the same double, not that the two are equal in exact
  // arithmetic: 1/3 has no error against the double nearest to a third.
  double Error(double value) const {
    return std::abs(static_cast<double>(numerator) / static_cast<double>(denominator) - value);
  }
};

// Six decimals or as many as fit, if they give the value exactly.
std::optional<Fraction> DecimalFraction(double value, uint64_t most) {
  uint64_t denominator = 1'000'000;
  // With a limit of 4294967295, 5000 would need the numerator 5000000000 over 1000000, so it
  // becomes 500000000 over 100000.
  while (denominator > 1 && value * static_cast<double>(denominator) > static_cast<double>(most)) {
    denominator /= 10;
  }
  const Fraction fraction{
      static_cast<uint64_t>(std::llround(value * static_cast<double>(denominator))), denominator};
  if (fraction.numerator > most || fraction.Error(value) != 0) return std::nullopt;
  return fraction;
}

// The nearest fraction whose terms are at most `most`, from the value's continued fraction: it
// keeps the first digits of a small value, and gives the 1/3 of a camera as 1/3.
Fraction NearestFraction(double value, uint64_t most) {
  // The two seeds of the recurrence. For a third, current is 0/1 and the first term is 3, so next
  // is (3 * 0 + 1)/(3 * 1 + 0) = 1/3 and the loop ends.
  Fraction previous{1, 0};
  Fraction current{static_cast<uint64_t>(value), 1};
  double rest = value - std::floor(value);
  while (rest > 0 && current.Error(value) != 0) {
    rest = 1 / rest;
    const double whole = std::floor(rest);
    rest -= whole;
    // The largest term that keeps both terms of the fraction in range.
    const auto room = [&](uint64_t before, uint64_t last) {
      // Solves term * last + before <= most. A zero `last`, as the numerator of a value below 1
      // has at first, sets no limit and must not divide.
      return last == 0 ? most : (most - before) / last;
    };
    const uint64_t fits = std::min(room(previous.numerator, current.numerator),
                                   room(previous.denominator, current.denominator));
    // Compared as doubles before the cast, since the inverse of a tiny rest can exceed 64 bits.
    const uint64_t term = whole < static_cast<double>(fits) ? static_cast<uint64_t>(whole) : fits;
    const Fraction next{term * current.numerator + previous.numerator,
                        term * current.denominator + previous.denominator};
    if (static_cast<double>(term) < whole) {
      // A smaller term may still come nearer than the last whole one.
      if (term > 0 && next.Error(value) < current.Error(value)) current = next;
      break;
    }
    previous = current;
    current = next;
  }
  return current;
}

// Within the range of the type: a signed one holds each term in 31 bits.
void AppendFraction(ByteWriter& out, const RationalValue& value, FieldType type) {
  if (value.numeratorOverZero) {
    out.U32(*value.numeratorOverZero).U32(0);
    return;
  }
  const bool isSigned = type == FieldType::kSignedRational;
  const uint64_t most = isSigned ? INT32_MAX : UINT32_MAX;
  const bool negative = isSigned && value.number < 0;
  // The negated test also sends NaN to 0, along with a negative number for an unsigned type.
  const double magnitude = !(value.number > 0 || negative)
                               ? 0
                               : DoubleMin(std::abs(value.number), static_cast<double>(most));
  const Fraction fraction =
      DecimalFraction(magnitude, most).value_or(NearestFraction(magnitude, most));
  const auto numerator = static_cast<int64_t>(fraction.numerator);
  out.U32(static_cast<uint32_t>(negative ? -numerator : numerator)).U32(fraction.denominator);
}

}  // namespace

uint32_t OffsetOf(TStream& stream) {
  const int64_t position = stream.Position();
  Require(position <= UINT32_MAX, "The file is too large for TIFF");
  return static_cast<uint32_t>(position);
}

uint32_t AlignedOffsetOf(TStream& stream) {
  // The padding moves the stream, so the offset is taken after it: position 7 becomes 8.
  if (stream.Position() % 2 != 0) ByteWriter().U8(0).WriteTo(stream);
  return OffsetOf(stream);
}

void DirectoryWriter::Add(uint16_t tag, FieldType type, ConstByteSpan value) {
  if (value.empty()) return;
  const size_t itemSize = SizeOf(type);
  // Rounded up, so 5 bytes of a two-byte type count as 3 items; the zeroed field or PadTo()
  // supplies the missing byte.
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
  std::vector<RationalValue> rationals;
  for (const double value : values) rationals.push_back({value});
  Rationals(tag, rationals, type);
}

void DirectoryWriter::Rationals(uint16_t tag, std::span<const RationalValue> values,
                                FieldType type) {
  ByteWriter out;
  for (const RationalValue& value : values) AppendFraction(out, value, type);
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
  // TIFF wants ascending tags, while callers may add them in any order.
  std::ranges::sort(entries_, {}, &Entry::tag);
  ByteWriter out;
  out.U16(std::ssize(entries_));
  for (const Entry& entry : entries_) {
    out.U16(entry.tag).U16(static_cast<int>(entry.type)).U32(entry.count).Append(entry.field);
  }
  // Taken only now, when the long values and any nested directories are already in the stream.
  const uint32_t offset = AlignedOffsetOf(stream_);
  out.U32(nextOffset).WriteTo(stream_);
  return offset;
}

}  // namespace kovra::tiff
