/*
 * Clipped reads by position, from which text, 16-bit words and ratios are built; outside the file
 * they come out empty or zero.
 */
#include "codecs/lib/raw/raw_file.h"

#include "platform/text.h"

namespace kovra::raw {

ConstByteSpan RawFile::Range(int64_t at, int64_t count) {
  if (at < 0 || at >= Size()) return {};
  reader_.SeekTo(at);
  return reader_.TakeUpTo(count);
}

std::string RawFile::Text(int64_t at, int64_t most) {
  return std::string(UpToZero(AsText(Range(at, most))));
}

std::vector<uint16_t> RawFile::Words(int64_t at, int64_t count) {
  const ConstByteSpan bytes = Range(at, 2 * count);
  // Half a word at the file's end is dropped: 5 bytes give 2 words.
  std::vector<uint16_t> words(bytes.size() / 2);
  for (size_t i = 0; i < words.size(); ++i) words[i] = Load<uint16_t>(&bytes[2 * i], order);
  return words;
}

// Both indexes count words, not bytes: 3 and 2 divide the word at + 6 by the one at + 4.
float RawFile::Ratio(int64_t at, int numerator, int denominator) {
  const float divisor = U16(at + 2 * denominator);
  return divisor == 0 ? 0 : U16(at + 2 * numerator) / divisor;
}

}  // namespace kovra::raw
