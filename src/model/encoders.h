// The Base64, ASCII85 and PackBits encodings.
#pragma once

#include <array>
#include <string>

#include "platform/stream.h"

namespace kovra {

// Of one to three bytes, padded with '='.
std::array<char, 4> Base64EncodeTriplet(ConstByteSpan source);

// Encodes the rest of `source`. A line ends with CR LF once it has `lineLength` characters or more.
void Base64EncodeStreamToText(TStream& source, TStream& textFile, int lineLength);

// Appends the characters for one to four bytes, and returns their count.
int ASCII85EncodeGroup(ConstByteSpan source, std::string& dest);

// Appends lines of 75 to 79 characters, then "~>" and CR LF. Returns the count of the characters
// that stand for data.
size_t ASCII85Encode(ConstByteSpan source, std::string& dest);

// Ends the data of a PostScript or PDF run-length filter. TIFF has no such mark.
inline constexpr uint8_t kPackBitsEnd = 128;

// Appends the runs, followed by kPackBitsEnd. Returns the count of bytes appended.
size_t PackBitsEncode(ConstByteSpan source, Bytes& dest);

// The form that TIFF and PSD files have, without an end mark. Replaces what `packed` holds.
void PackRow(ConstByteSpan row, Bytes& packed);

// How many bytes one byte of runs can become.
inline constexpr double kPackBitsExpansion = 64;

struct PackBitsDecoded {
  size_t consumed;
  size_t produced;
};

// Until either side ends. What the last run has beyond `dest` is dropped.
PackBitsDecoded PackBitsDecode(ConstByteSpan source, ByteSpan dest);

// Decodes runs a piece at a time, where a run may go on from one piece into the next. The source
// must outlive the reader.
class PackBitsReader {
 public:
  explicit PackBitsReader(ConstByteSpan source) : source_(source) {}

  // Fills `dest`, with zeros where the runs have ended.
  void Read(ByteSpan dest);

 private:
  ConstByteSpan source_;
  size_t copying_ = 0;  // Bytes of a literal run still to come.
  size_t repeats_ = 0;
  uint8_t value_ = 0;
};

}  // namespace kovra
