/*
 * Checks that a tag table claiming 900 entries yields only the one whose 12 bytes are complete,
 * and drops the second, which ends after 2.
 */
#include "model/metadata/tags_handler.h"

#include <gmock/gmock.h>

#include "model/byte_writer.h"

namespace kovra {
namespace {

TEST(TagsHandler, ReadsTheEntriesThatAreReallyThere) {
  TKvTagsHandler note;
  note.Data = ByteWriter().U16(900).U16(1).U16(3).U32(7).U32(26).U16(4).Release();
  note.ReadTagTable();
  EXPECT_THAT(note.Entries(), testing::ElementsAre(TagTableEntry{1, 3, 7, 26}));
}

}  // namespace
}  // namespace kovra
