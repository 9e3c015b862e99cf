#include "model/metadata/icc.h"

#include <gtest/gtest.h>

#include "model/byte_writer.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(Icc, ReadsTheTextsOfARealProfile) {
  TKvICC profile;
  profile.LoadFromBuffer(ReadFileBytes(FixturePath("metadata/cmyk.icc")));
  EXPECT_NE(profile.Description.find("CMYK"), std::string::npos) << profile.Description;
  EXPECT_TRUE(profile.Copyright.starts_with("Copyright")) << profile.Copyright;

  // Loading again replaces the earlier texts. The 100 bytes are kept although they are shorter
  // than the 128-byte header of a profile.
  profile.LoadFromBuffer(Bytes(100, 1));
  EXPECT_EQ(profile.Size(), 100);
  EXPECT_EQ(profile.Description, "");
  EXPECT_FALSE(profile.IsValid());
}

TEST(Icc, TextsStayInsideADamagedProfile) {
  const struct {
    int64_t tagCount, offset, size;
    std::string_view description;
  } cases[] = {
      {1000, 2000, 16, "tail"}, {1001, 2000, 16, ""}, {1, 2000, 1200, ""},
      {1, 2010, 16, ""},        {1, -4, 16, ""},
  };
  // The data ends at 2016, so a tag at 2000 with 16 bytes just fits, its text starting at 2012. A
  // count of 1000 tags is still accepted, 1001 is not. The other cases run past the end, and -4 is
  // stored as 0xFFFFFFFC, where adding the size in 32 bits would wrap to 12.
  for (const auto& [tagCount, offset, size, description] : cases) {
    ByteWriter bytes(ByteOrder::kBig);
    bytes.Zeros(128).U32(tagCount).Text("desc").U32(offset).U32(size).PadTo(2012).Text("tail");
    TKvICC profile;
    profile.LoadFromBuffer(bytes.Data());
    EXPECT_EQ(profile.Description, description);
  }
}

}  // namespace
}  // namespace kovra
