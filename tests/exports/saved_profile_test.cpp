// The colour profile in a file that kovra4Save wrote, in every build.
#include <gtest/gtest.h>

#include "io/image_io.h"
#include "platform/color_management.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The system's colour management opens the first profile, but not the second.
TEST(SavedProfile, IsTheSourcesWhetherOrNotItOpens) {
  const std::pair<std::string, std::string> kCases[] = {{"few.jpg", "srgb.icc"},
                                                        {"few.tif", "srgb.icc"},
                                                        {"full.jpg", "unopened.icc"},
                                                        {"full.tif", "unopened.icc"}};
  for (const auto& [source, profile] : kCases) {
    const fs::path saved = ScratchPath("profile-" + source);
    ASSERT_EQ(kovra4Save(FileBlock(FixturePath("exif/" + source)).Handle(), saved.string().c_str()),
              KOVRA_OK);
    TImageIO io;
    io.LoadFromFile(WideName(saved));
    ASSERT_TRUE(io.Params.InputICC) << source;
    EXPECT_EQ(io.Params.InputICC->IsValid(), LoadColorManagement() && profile == "srgb.icc");
    const ConstByteSpan kept = io.Params.InputICC->Data();
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), ReadFileBytes(FixturePath("exif/" + profile)))
        << source;
  }
}

// A TIFF file's profile, which takes three segments of a JPEG file.
TEST(SavedProfile, GoesIntoJpegFromAnotherFormat) {
  const fs::path saved = ScratchPath("profile-large.jpg");
  ASSERT_EQ(
      kovra4Save(FileBlock(FixturePath("unusual/large.tif")).Handle(), saved.string().c_str()),
      KOVRA_OK);
  TImageIO io;
  io.LoadFromFile(WideName(saved));
  ASSERT_TRUE(io.Params.InputICC);
  const ConstByteSpan kept = io.Params.InputICC->Data();
  EXPECT_EQ(Bytes(kept.begin(), kept.end()), ReadFileBytes(FixturePath("unusual/large.icc")));
}

}  // namespace
}  // namespace kovra
