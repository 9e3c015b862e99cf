/*
 * Checks the list of IPTC items in both directions: exact bytes when saving, and the surviving
 * items when loading whole, foreign or damaged blocks. The data may stand bare or inside a
 * Photoshop resource, and loading takes both without being told which. Items keep their order, and
 * the same data set may occur more than once.
 */
#include "model/metadata/iptc.h"

#include <gmock/gmock.h>

#include "model/byte_writer.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

TEST(Iptc, WritesBothFramings) {
  TKvIPTCInfoList list;
  EXPECT_TRUE(list.SaveToBuffer(IptcFraming::kResourceHeader).empty());
  list.AddData(2, 0, Bytes{0, 4});
  list.AddData(2, 5, AsBytes("Title"));
  list.AddData(2, 25, {});
  // The empty item is left out, and the 0, 4 given for data set 0 is written as 0, 2. The items
  // take 7 + 10 bytes, so a zero pads the block to an even 18.
  EXPECT_EQ(AsText(list.SaveToBuffer(IptcFraming::kBare)), "\x1C\2\0\0\2\0\2\x1C\2\5\0\5Title\0"sv);
  // Here data set 0 is omitted too, which leaves 10 bytes, the 0x0A in the size field.
  EXPECT_EQ(AsText(list.SaveToBuffer(IptcFraming::kResourceHeader)),
            "Photoshop 3.0\0008BIM\4\4\0\0\0\0\0\x0A\x1C\2\5\0\5Title"sv);
}

TEST(Iptc, ReadsWhatAnotherToolWrote) {
  TKvIPTCInfoList list;
  const Bytes resources = ReadFileBytes(FixturePath("metadata/resources.bin"));
  list.LoadFromBuffer(ByteWriter().Text("Photoshop 3.0").U8(0).Append(resources).Data());
  EXPECT_FALSE(list.UserChanged);
  EXPECT_THAT(list.Items(), testing::IsSupersetOf({IptcDataSet{2, 5, {'L', 'a', 'b', 'e', 'l'}},
                                                   IptcDataSet{2, 25, {'o', 'n', 'e'}},
                                                   IptcDataSet{2, 25, {'t', 'w', 'o'}}}));
}

// The second length puts a byte like the tag marker into the resource's size.
TEST(Iptc, ItemsOfAwkwardLengthsComeBack) {
  // 32767 is the largest length that fits the plain two-byte field; from 32768 on, the extended
  // form is needed. 0x1C10 plus the 5-byte item header makes a resource size of 0x1C15.
  for (const size_t length : {1, 0x1C10, 32767, 32768, 40000}) {
    TKvIPTCInfoList list, loaded;
    list.AddData(2, 120, Bytes(length, 'x'));
    loaded.LoadFromBuffer(list.SaveToBuffer(IptcFraming::kResourceHeader));
    EXPECT_TRUE(loaded.Items() == list.Items()) << length;
  }
}

TEST(Iptc, KeepsTheItemsBeforeDamage) {
  const std::pair<std::string_view, int> cases[] = {
      {"junk\x1C\x1C\2\5\0\1x\x1C\2\6\0\2y"sv, 1},
      {"\x1C\2\5\0\1x\x1C\2\6\x80\4\x80\0\0\0y"sv, 1},
      {"Photoshop 3.0\0008BIM\4\x0C\0\0\0\0\0\6\x1C\2\5\0\1x"sv, 0},
      {"Photoshop 3.0\0008BIM\4\4\xFF"sv, 0},
      {"\x1C\x1C"sv, 0},
  };
  // The first block's last item claims 2 bytes but has 1. The second's claims 0x80000000, which is
  // negative as a 32-bit int. The third is well formed but sits in resource 0x040C, not 0x0404, so
  // nothing is taken from it.
  for (const auto& [block, count] : cases) {
    TKvIPTCInfoList list;
    list.LoadFromBuffer(AsBytes(block));
    EXPECT_EQ(list.Count(), count);
  }
}

}  // namespace
}  // namespace kovra
