/*
 * Decodes prefix codes whose words are left-aligned in 32 bits, so numeric order is code order.
 * FromCounts numbers the words of a table of length counts followed by symbols, stopping early if
 * symbols or code space run out. The constructor enters short words in a direct table, and
 * FindLongCode searches the sorted list.
 */
#include "codecs/lib/prefix_code.h"

#include "platform/exceptions.h"

namespace kovra {

PrefixCode::PrefixCode(std::vector<Word> words) {
  Require(!words.empty(), "A Huffman table is empty");
  std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return a.start != b.start ? a.start < b.start : a.length < b.length;
  });

  uint64_t next = 0;
  for (const Word& word : words) {
    // A word that begins inside the one before is dropped, so words_ stays ascending without
    // overlaps. Of two with the same start, the shorter wins.
    if (word.start < next) continue;
    complete_ = complete_ && word.start == next;
    next = word.End();
    words_.push_back(word);
    if (word.length > kLookupBits) continue;
    // Each slot that begins with the word gets its entry, whatever bits follow.
    std::fill_n(&shortCodes_[word.start >> (32 - kLookupBits)], 1 << (kLookupBits - word.length),
                Entry{static_cast<int16_t>(word.symbol), static_cast<uint8_t>(word.length)});
  }
  complete_ = complete_ && next == kCodeSpace;
}

PrefixCode PrefixCode::FromCounts(ConstByteSpan table) {
  std::vector<Word> words;
  size_t symbolAt = kLengthCounts;
  uint64_t next = 0;
  for (int length = 1; length <= kLengthCounts && symbolAt < table.size(); ++length) {
    for (int i = 0; i < table[length - 1] && symbolAt < table.size() && next < kCodeSpace; ++i) {
      words.push_back({static_cast<uint32_t>(next), length, table[symbolAt++]});
      next = words.back().End();
    }
  }
  return PrefixCode(std::move(words));
}

PrefixCode::Entry PrefixCode::FindLongCode(uint32_t ahead) const {
  // Starting at the second word guarantees a predecessor. Bits in a gap yield the word below it.
  const auto above =
      std::upper_bound(words_.begin() + 1, words_.end(), ahead,
                       [](uint32_t bits, const Word& word) { return bits < word.start; });
  const Word& word = *(above - 1);
  return {static_cast<int16_t>(word.symbol), static_cast<uint8_t>(word.length)};
}

}  // namespace kovra
