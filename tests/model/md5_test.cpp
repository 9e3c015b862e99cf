#include "model/md5.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

// Those of the algorithm's own description, and lengths around the end of a block, as md5sum gives
// them.
TEST(Md5, GivesTheDigestsOfKnownTexts) {
  const struct {
    std::string text;
    const char* digest;
  } kCases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
      {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
  };
  for (const auto& [text, digest] : kCases) EXPECT_EQ(Md5Text(AsBytes(text)), digest) << text;
}

}  // namespace
}  // namespace kovra
