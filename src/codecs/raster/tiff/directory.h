// The structure of a TIFF file: its header, the chain of its directories and their tags' values.
#pragma once

#include <array>
#include <optional>

#include "codecs/raster/tiff/tags.h"
#include "model/byte_reader.h"

namespace kovra::tiff {

// The order that "II" or "MM" at the start of the bytes stands for.
std::optional<ByteOrder> MarkedByteOrder(ConstByteSpan bytes);

struct Header {
  int version = 0;
  uint32_t firstOffset = 0;
};

// Reads the header at the reader's position, and gives the reader the file's byte order.
std::optional<Header> ReadHeader(ByteReader& reader);

struct ChainItem {
  uint32_t offset;
  int64_t linkPosition;  // Of the offset of the next directory.
};

// The directories from `offset` on. The chain ends at one that is empty, cut short or seen before.
std::vector<ChainItem> WalkChain(ByteReader& reader, int64_t base, uint32_t offset);

struct Entry {
  uint16_t tag;
  FieldType type;
  uint32_t count;
  std::array<uint8_t, kValueFieldSize> field;  // As it stands in the file.

  int64_t ByteCount() const { return int64_t{count} * SizeOf(type); }
  bool IsInline() const { return ByteCount() <= kValueFieldSize; }
};

// Values are fetched when asked for. One that lies outside the file counts as absent.
class Directory {
 public:
  // Offsets count from `base`. A directory that does not lie inside the file has no entries.
  Directory(ByteReader& reader, int64_t base, uint32_t offset);

  Directory At(uint32_t offset) const { return {*reader_, base_, offset}; }

  ByteOrder Order() const { return reader_->Order(); }
  int64_t Base() const { return base_; }
  int64_t FileSize() const { return reader_->Size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(uint16_t tag) const;
  uint32_t ValueOffset(const Entry& entry) const {
    return Load<uint32_t>(entry.field.data(), Order());
  }

  // The bytes of the whole value. They last until the next value is fetched.
  ConstByteSpan Data(const Entry& entry) const;
  ConstByteSpan Data(uint16_t tag) const;

  uint32_t Integer(uint16_t tag, uint32_t absent = 0) const { return IntegerAt(tag, 0, absent); }
  uint32_t IntegerAt(uint16_t tag, uint32_t index, uint32_t absent = 0) const;
  std::vector<uint32_t> Integers(uint16_t tag) const;

  // With `isSigned`, a RATIONAL is taken as an SRATIONAL, as some writers mean it.
  double Real(uint16_t tag, uint32_t index = 0, bool isSigned = false) const;

  // The numerator of a fraction whose denominator is zero, which Real() takes as one.
  std::optional<uint32_t> NumeratorOverZero(uint16_t tag, uint32_t index = 0) const;

  // Without its terminating zero.
  std::string Text(uint16_t tag) const;

 private:
  ConstByteSpan Slice(const Entry& entry, int64_t first, int64_t count) const;
  ConstByteSpan Item(const Entry* entry, uint32_t index) const;

  ByteReader* reader_;
  int64_t base_;
  std::vector<Entry> entries_;
};

}  // namespace kovra::tiff
