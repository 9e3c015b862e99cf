/*
 * Decodes the tag directory entry by entry until the stated count or the data runs out.
 */
#include "model/metadata/tags_handler.h"

#include "model/byte_reader.h"

namespace kovra {

void TKvTagsHandler::ReadTagTable() {
  constexpr int kEntrySize = 12;
  if (Data.empty()) return;
  entries_.clear();
  ByteReader reader(Data);
  const int count = reader.Size() > kEntrySize ? reader.U16() : 0;
  for (int i = 0; i < count && reader.Remaining() >= kEntrySize; ++i) {
    // Braces evaluate left to right, so the reads keep field order.
    entries_.push_back({reader.U16(), reader.U16(), reader.U32(), reader.U32()});
  }
}

}  // namespace kovra
