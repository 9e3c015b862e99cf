// A TIFF tag directory kept as bytes: the EXIF maker note.
#pragma once

#include "platform/bytes.h"

namespace kovra {

struct TagTableEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t value = 0;  // Or, for more than four bytes, their offset in the data.

  bool operator==(const TagTableEntry&) const = default;
};

class TKvTagsHandler {
 public:
  // Makes the table from Data, as far as that goes. Empty data leaves the table as it is.
  void ReadTagTable();
  const std::vector<TagTableEntry>& Entries() const { return entries_; }

  // Little-endian: a 16-bit count, the 12-byte entries, then the values that they point to.
  Bytes Data;

 private:
  std::vector<TagTableEntry> entries_;
};

}  // namespace kovra
