/*
 * Checks PSD in both directions. Sources of several kinds are saved through kovra4Save and read
 * back with HostRead, to be compared with a stored picture; PSD files then go through
 * kovra4Transform, and the depth and size of the resulting DIB are checked.
 */
#include "support/host.h"
#include "support/images.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

std::filesystem::path Fixture(const std::string& name) { return FixturePath("psd/" + name); }

TEST(PsdExports, SaveAnySourceAsItsPicture) {
  const struct {
    const char* source;
    const char* pixels;
    int tolerance;
  } kCases[] = {{"bitmap.png", "bitmap.ppm", 0},       {"gray.png", "gray.pgm", 0},
                {"indexed.bmp", "indexed.ppm", 0},     {"color.png", "color.ppm", 0},
                {"alpha.png", "on-white.ppm", 2},      {"cmyk16-RLE.psd", "color.ppm", 2},
                {"layers8-None.psd", "indexed.ppm", 0}};
  // Every case overwrites this one file, so a failed save has to end the test, or the picture of
  // the case before would be compared.
  const std::filesystem::path saved = ScratchPath("saved.psd");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    ASSERT_EQ(kovra4Save(FileBlock(Fixture(c.source)).Handle(), saved.string().c_str()), KOVRA_OK);
    EXPECT_TRUE(SameColors(HostRead(saved), ReadNetpbm(Fixture(c.pixels)), c.tolerance));
  }
}

TEST(PsdExports, TransformGivesOneBitOrColors) {
  for (const std::string name : {"bitmap", "indexed", "gray16", "alpha16", "cmyk8", "lab16"}) {
    const GlobalBlock image = FileBlock(Fixture(name + "-RLE.psd"));
    const auto dib =
        DibFrom([&](HGLOBAL* out) { return kovra4Transform(image.Handle(), out, 90, 0, 0); });
    ASSERT_TRUE(dib) << name;
    EXPECT_EQ(dib->bitCount, name == "bitmap" ? 1 : 24);
    // The quarter turn swaps width and height.
    EXPECT_EQ(dib->image.GetSize(), (Size{47, 61}));
  }
}

}  // namespace
}  // namespace kovra
