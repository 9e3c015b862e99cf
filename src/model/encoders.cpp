/*
 * Turns bytes into Base64 or ASCII85 text, and packs and unpacks PackBits runs. Both text encoders
 * work group by group: LeadingBytes pads a group with zeros to 32 bits, and the digits that only
 * stand for padding are replaced or dropped. A PackBits code below 128 announces code + 1 literal
 * bytes, and one above it announces 257 - code copies of the next byte. PackBitsDecode works in
 * one go, while PackBitsReader carries an unfinished run over to its next call.
 */
#include "model/encoders.h"

#include <algorithm>

#include "model/byte_reader.h"

namespace kovra {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Up to four bytes as the high end of a big-endian value.
uint32_t LeadingBytes(ConstByteSpan bytes) {
  uint8_t padded[4] = {};
  CopyBytes(padded, bytes);
  return Load<uint32_t>(padded, ByteOrder::kBig);
}

}  // namespace

std::array<char, 4> Base64EncodeTriplet(ConstByteSpan source) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint32_t bits = LeadingBytes(source);
  std::array<char, 4> text;
  for (size_t i = 0; i < text.size(); ++i, bits <<= 6) {
    // Each turn takes the top six bits. N bytes fill N + 1 characters, so the single byte 0x4D
    // gives the values 19 and 16, then padding: "TQ==".
    text[i] = i <= source.size() ? kAlphabet[bits >> 26] : '=';
  }
  return text;
}

void Base64EncodeStreamToText(TStream& source, TStream& textFile, int lineLength) {
  constexpr size_t kFlushSize = 64 * 1024;
  ByteReader reader(source);
  std::string text;
  int column = 0;
  for (ConstByteSpan group; !(group = reader.TakeUpTo(3)).empty();) {
    const std::array<char, 4> characters = Base64EncodeTriplet(group);
    text.append(characters.data(), characters.size());
    column += 4;
    // Lines break only between groups, so a length of 10 gives lines of 12 characters.
    if (column >= lineLength) {
      text += kLineEnd;
      column = 0;
    }
    if (text.size() >= kFlushSize) {
      textFile.WriteText(text);
      text.clear();
    }
  }
  // A line that was just ended has column 0 and gets no second line end.
  if (column > 0) text += kLineEnd;
  textFile.WriteText(text);
}

int ASCII85EncodeGroup(ConstByteSpan source, std::string& dest) {
  uint32_t value = LeadingBytes(source);
  // The short form stands for four zero bytes only; a single zero byte becomes "!!".
  if (value == 0 && source.size() == 4) {
    dest += 'z';
    return 1;
  }
  char digits[5];
  // The digits come out last first. A group of N bytes keeps the first N + 1 of them: the byte 1
  // is padded to 16777216, whose leading digits 0 and 27 give "!<".
  for (int i = 4; i >= 0; --i, value /= 85) digits[i] = static_cast<char>('!' + value % 85);
  dest.append(digits, source.size() + 1);
  return static_cast<int>(source.size()) + 1;
}

size_t ASCII85Encode(ConstByteSpan source, std::string& dest) {
  constexpr int kShortestLine = 75;
  size_t written = 0;
  int column = 0;
  while (!source.empty()) {
    const ConstByteSpan group = source.first(std::min<size_t>(source.size(), 4));
    source = source.subspan(group.size());
    const int count = ASCII85EncodeGroup(group, dest);
    written += count;
    column += count;
    // A group adds at most five characters to a column of at most 74, hence the limit of 79.
    if (column >= kShortestLine) {
      dest += kLineEnd;
      column = 0;
    }
  }
  dest.append("~>").append(kLineEnd);
  return written;
}

size_t PackBitsEncode(ConstByteSpan source, Bytes& dest) {
  constexpr size_t kLongestRun = 128;
  const size_t start = dest.size();
  while (!source.empty()) {
    const size_t limit = std::min(source.size(), kLongestRun);
    size_t length = 1;
    while (length < limit && source[length] == source[0]) ++length;
    if (length > 1) {
      // Lengths of 2 to 128 give codes from 255 down to 129, which never meet the end mark.
      dest.push_back(static_cast<uint8_t>(257 - length));
      dest.push_back(source[0]);
    } else {
      while (length < limit && source[length] != source[length - 1]) ++length;
      // The literal stops before a byte that equals its predecessor, so 1 2 2 2 becomes the
      // literal 1 2 and a run of two.
      dest.push_back(static_cast<uint8_t>(length - 1));
      dest.insert(dest.end(), source.data(), source.data() + length);
    }
    source = source.subspan(length);
  }
  dest.push_back(kPackBitsEnd);
  return dest.size() - start;
}

// Runs shorter than four bytes save nothing once they split a literal, so they join it.
void PackRow(ConstByteSpan row, Bytes& packed) {
  constexpr size_t kMaxCount = 128;
  constexpr size_t kMinRun = 4;
  packed.clear();
  size_t literalStart = 0;
  const auto flushLiteral = [&](size_t end) {
    // A literal of 300 bytes goes out as pieces of 128, 128 and 44.
    while (literalStart < end) {
      const size_t count = std::min(end - literalStart, kMaxCount);
      packed.push_back(static_cast<uint8_t>(count - 1));
      packed.insert(packed.end(), &row[literalStart], &row[literalStart] + count);
      literalStart += count;
    }
  };
  for (size_t i = 0; i + kMinRun <= row.size();) {
    // Four equal bytes read the same when they are turned by one.
    const uint32_t four = Load<uint32_t>(&row[i]);
    if (four != std::rotl(four, 8)) {
      ++i;
      continue;
    }
    size_t run = kMinRun;
    while (run < kMaxCount && i + run < row.size() && row[i + run] == row[i]) ++run;
    // The literal before the run must go out first, to keep the bytes in order.
    flushLiteral(i);
    packed.insert(packed.end(), {static_cast<uint8_t>(1 - run), row[i]});
    literalStart = i += run;
  }
  // The last bytes, too few for a run, are still waiting here.
  flushLiteral(row.size());
}

PackBitsDecoded PackBitsDecode(ConstByteSpan source, ByteSpan dest) {
  ByteReader runs(source);
  ByteSpan rest = dest;
  while (!rest.empty() && !runs.AtEnd()) {
    const int code = runs.U8();
    if (code < kPackBitsEnd) {
      // The whole literal is taken from the source even if `dest` has room for only part of it, so
      // `consumed` ends after the run.
      rest = rest.subspan(CopyBytes(rest, runs.TakeUpTo(code + 1)));
    } else if (code > kPackBitsEnd && !runs.AtEnd()) {
      const size_t count = std::min<size_t>(257 - code, rest.size());
      std::fill_n(rest.data(), count, runs.U8());
      rest = rest.subspan(count);
    }
  }
  return {static_cast<size_t>(runs.Position()), dest.size() - rest.size()};
}

void PackBitsReader::Read(ByteSpan dest) {
  while (!dest.empty()) {
    size_t count = 0;
    if (copying_ > 0) {
      count = CopyBytes(dest.first(std::min(copying_, dest.size())), source_);
      source_ = source_.subspan(count);
      // A source that ends inside a literal copies nothing. Dropping the rest of the count lets
      // the loop reach the zero fill instead of turning forever.
      copying_ = count > 0 ? copying_ - count : 0;
    } else if (repeats_ > 0) {
      count = std::min(repeats_, dest.size());
      std::fill_n(dest.data(), count, value_);
      repeats_ -= count;
    } else if (source_.empty()) {
      std::ranges::fill(dest, 0);
      return;
    } else {
      // Reading a code only sets the state and leaves `count` at 0; the next turn delivers the
      // bytes.
      const uint8_t code = source_[0];
      source_ = source_.subspan(1);
      if (code < kPackBitsEnd) {
        copying_ = code + 1;
      } else if (code > kPackBitsEnd && !source_.empty()) {
        repeats_ = 257 - code;
        value_ = source_[0];
        source_ = source_.subspan(1);
      }
    }
    dest = dest.subspan(count);
  }
}

}  // namespace kovra
