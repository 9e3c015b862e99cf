// On Windows these calls reach the built DLL.
#include <xmmintrin.h>

#include <climits>

#include "model/byte_writer.h"
#include "support/files.h"
#include "support/host.h"
#include "support/images.h"
#include "support/paths.h"
#include "support/threads.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

std::filesystem::path Fixture(const std::string& name) { return FixturePath("exports/" + name); }

std::optional<Dib> Transform(const GlobalBlock& image, int angle, int mirror = 0, int flip = 0) {
  return DibFrom(
      [&](HGLOBAL* dib) { return kovra4Transform(image.Handle(), dib, angle, mirror, flip); });
}

std::optional<Dib> ThroughPng(const GlobalBlock& image) {
  const GlobalBlock png =
      BlockFrom([&](HGLOBAL* out) { return kovra4Dib2PNG(image.Handle(), out); });
  return DibFrom([&](HGLOBAL* dib) { return kovra4PNG2Dib(png.Handle(), dib); });
}

// A BMP of two pixels, the indexes 0 and 1, whose palette is a gray and black.
GlobalBlock TwoColorBmp(int bits, uint8_t gray) {
  // The header is 14 + 40 + 8 = 62 bytes and the one row is padded to four, which makes the
  // declared 66. The two pixels are the bits 01 at the top of 0x40, or the bytes 00 01 that 0x0100
  // becomes in little-endian order. A change of the palette's size must change both sums.
  ByteWriter file;
  file.Text("BM").U32(66).U32(0).U32(62);
  file.U32(40).U32(2).U32(1).U16(1).U16(bits).Zeros(16).U32(2).U32(0);
  file.U32(gray * 0x010101).U32(0).U32(bits == 1 ? 0x40 : 0x0100);
  return GlobalBlock::CopyOf(file.Data());
}

TEST(Exports, ReadGivesAPackedBitmapWithItsResolution) {
  const auto dib =
      DibFrom([](HGLOBAL* out) { return kovra4Read(Fixture("color.bmp").string().c_str(), out); });
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bitCount, 24);
  // 102 / 0.0254 is 4015.7, so the expected 4015 has its fraction dropped, not rounded.
  EXPECT_EQ(dib->pixelsPerMetre, (Point{7992, 4015}));  // 203 and 102 dots per inch.
  EXPECT_TRUE(SameColors(dib->image, ReadNetpbm(Fixture("color.ppm"))));
  EXPECT_EQ(HostRead(Fixture("bilevel.bmp")).GetPixelFormat(), kv1g);
}

TEST(Exports, TransformTurnsThenMirrorsThenFlips) {
  // Angles wrap at 360 in either direction, and any value but 0 counts as set, as the -1 shows. A
  // half turn reverses both axes and the mirror then undoes one, so {180, -1, 0} equals a plain
  // flip. 2147483610 is 5965232 * 360 + 90, a quarter turn so near INT_MAX that adding 360 to it
  // first would overflow.
  const struct {
    int angle, mirror, flip;
    const char* expected;
  } kCases[] = {{0, 0, 0, ".ppm"},
                {360, 0, 0, ".ppm"},
                {90, 0, 0, "-r90.ppm"},
                {-270, 0, 0, "-r90.ppm"},
                {-90, 1, 0, "-r270-mirror.ppm"},
                {0, 0, 1, "-flip.ppm"},
                {180, -1, 0, "-flip.ppm"},
                {2147483610, 0, 0, "-r90.ppm"}};
  for (const std::string name : {"color", "bilevel"}) {
    const GlobalBlock image = FileBlock(Fixture(name + ".bmp"));
    for (const auto& c : kCases) {
      const auto dib = Transform(image, c.angle, c.mirror, c.flip);
      ASSERT_TRUE(dib);
      EXPECT_TRUE(SameColors(dib->image, ReadNetpbm(Fixture(name + c.expected)))) << c.angle;
    }
    // INT_MIN has no positive counterpart in an int, so it cannot simply be negated. Its remainder
    // by 360 is -128, a slanted turn that leaves the corner of the canvas uncovered, and that
    // corner must be white.
    const auto slanted = Transform(image, INT_MIN);
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted->image.GetPixelRGB(0, 0), kWhite);
  }
}

// An adjustment of 0 is not the identity: white stays white, but black rises to gray 96. That gray
// is not in the two-colour palette, and the result has 24 bits.
TEST(Exports, AdjustBrightnessGivesAPaleColourImage) {
  const auto dib = DibFrom(
      [](HGLOBAL* out) { return kovra4AdjustBrightness(TwoColorBmp(1, 255).Handle(), out, 0); });
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bitCount, 24);
  EXPECT_EQ(dib->image.GetPixelRGB(0, 0), kWhite);
  EXPECT_EQ(dib->image.GetPixelRGB(1, 0), GrayPixel(96));
}

TEST(Exports, SaveAndPngKeepThePicture) {
  for (const std::string name : {"color", "bilevel"}) {
    const GlobalBlock image = FileBlock(Fixture(name + ".bmp"));
    const TKvBitmap expected = ReadNetpbm(Fixture(name + ".ppm"));
    EXPECT_TRUE(SameColors(ThroughPng(image).value().image, expected));
    // The capitals check that the case of an extension does not matter.
    for (const char* saved : {"saved.PNG", "saved.dib"}) {
      ASSERT_EQ(kovra4Save(image.Handle(), ScratchPath(saved).string().c_str()), KOVRA_OK);
      EXPECT_TRUE(SameColors(HostRead(ScratchPath(saved)), expected));
    }
    // The calls above must leave the caller's block as it was, byte for byte.
    EXPECT_EQ(AsText(image.Data()), AsText(ReadFileBytes(Fixture(name + ".bmp"))));
  }
}

TEST(Exports, ANearWhitePaletteEntryStaysLightOnEveryRoad) {
  for (const int bits : {1, 8}) {
    const GlobalBlock image = TwoColorBmp(bits, 252);
    const auto saved = ScratchPath("two-colour.bmp");
    ASSERT_EQ(kovra4Save(image.Handle(), saved.string().c_str()), KOVRA_OK);
    for (const TKvBitmap& result :
         {Transform(image, 0).value().image, ThroughPng(image).value().image, HostRead(saved)}) {
      // This is a floor because a road may turn 252 into pure white, as a reduction to one bit
      // does. A darker value, or the two entries swapped, fails.
      EXPECT_GE(result.GetPixelRGB(0, 0).Red, 252) << bits;
      EXPECT_EQ(result.GetPixelRGB(1, 0), kBlack) << bits;
    }
  }
}

TEST(Exports, AOneBitPictureArrivesWithItsLighterColourWhite) {
  const auto path = [](const std::string& name) { return FixturePath("two_colors/" + name); };
  const TKvBitmap picture = ReadNetpbm(path("2.ppm"));
  for (const char* colors :
       {"near-white", "white-dark-gray", "grays", "yellow-navy", "white-black"}) {
    // Files of both orders are held against the same picture, so "mirror-" does not mean that the
    // pixels are mirrored.
    for (const char* order : {"", "mirror-"}) {
      for (const char* format : {".bmp", ".ico", ".pcx"}) {
        const std::string name = order + std::string(colors) + format;
        const TKvBitmap read = HostRead(path(name));
        EXPECT_EQ(read.GetPixelFormat(), kv1g) << name;
        EXPECT_TRUE(SameColors(read, picture)) << name;
      }
    }
  }
  for (const std::string name : {"one-gray.bmp", "one-gray.pcx"})
    EXPECT_TRUE(SameColors(HostRead(path(name)), ReadNetpbm(path(name + ".ppm")))) << name;
}

TEST(Exports, WhatIsNoImageFails) {
  const GlobalBlock junk = GlobalBlock::CopyOf(AsBytes("This is no image, however one reads it."));
  const GlobalBlock bmp = FileBlock(Fixture("color.bmp"));
  // Without its 14 bytes of file header the block starts at the info header, and such a bitmap is
  // refused as input. The next block ends six bytes into the info header.
  const GlobalBlock headerless = GlobalBlock::CopyOf(bmp.Data().subspan(14));
  const GlobalBlock cut = GlobalBlock::CopyOf(bmp.Data().first(20));
  const auto target = ScratchPath("never.bmp");
  for (HGLOBAL image : {HGLOBAL{}, junk.Handle(), headerless.Handle(), cut.Handle()}) {
    EXPECT_FALSE(BlockFrom([&](HGLOBAL* out) { return kovra4Transform(image, out, 90, 0, 0); }));
    EXPECT_FALSE(BlockFrom([&](HGLOBAL* out) { return kovra4AdjustBrightness(image, out, 0); }));
    EXPECT_FALSE(BlockFrom([&](HGLOBAL* out) { return kovra4Dib2PNG(image, out); }));
    EXPECT_FALSE(BlockFrom([&](HGLOBAL* out) { return kovra4PNG2Dib(image, out); }));
    EXPECT_EQ(kovra4Save(image, target.string().c_str()), KOVRA_FAILED);
  }
  // A failed save must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(target));
  // This block is a good bitmap that the other calls accept, but here only a PNG will do.
  EXPECT_FALSE(BlockFrom([&](HGLOBAL* out) { return kovra4PNG2Dib(bmp.Handle(), out); }));
  EXPECT_EQ(kovra4Dib2PNG(bmp.Handle(), nullptr), KOVRA_FAILED);
}

TEST(Exports, ANameThatLeadsNowhereFails) {
  const GlobalBlock bmp = FileBlock(Fixture("color.bmp"));
  // The extension decides how a file is read, so a bitmap under the name of a PNG gives nothing.
  WriteFileBytes(ScratchPath("bitmap.png"), bmp.Data());
  EXPECT_TRUE(HostRead(ScratchPath("bitmap.png")).IsEmpty());
  EXPECT_FALSE(BlockFrom([](HGLOBAL* out) { return kovra4Read(nullptr, out); }));
  EXPECT_EQ(kovra4Save(bmp.Handle(), nullptr), KOVRA_FAILED);

  // In turn: no name at all, an extension of no known format, one that cannot be written, and a
  // folder that does not exist.
  for (const auto& name : {std::filesystem::path(), ScratchPath("a.unknown"), ScratchPath("a.wmf"),
                           ScratchPath("missing") / "a.bmp"}) {
    EXPECT_EQ(kovra4Save(bmp.Handle(), name.string().c_str()), KOVRA_FAILED) << name;
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(HostRead(name).IsEmpty());
  }
}

TEST(Exports, TheHostsFloatingPointStateNeitherMattersNorChanges) {
  const GlobalBlock image = FileBlock(Fixture("color.bmp"));
  const auto expected = Transform(image, 33);
  const auto actual = DibFrom([&](HGLOBAL* dib) {
    // Only the denormal exception is masked, so even an inexact result would trap. A turn by 33
    // degrees can hardly avoid one, so the call has to work under a state of its own.
    constexpr unsigned kTrappingAndRoundingUp = _MM_MASK_DENORM | _MM_ROUND_UP;
    const unsigned usual = _mm_getcsr();
    _mm_setcsr(kTrappingAndRoundingUp);
    const int result = kovra4Transform(image.Handle(), dib, 33, 0, 0);
    const unsigned afterwards = _mm_getcsr();
    // The usual state returns before the check, which would otherwise run with traps on.
    _mm_setcsr(usual);
    // The comparison covers the sticky exception flags too, which were clear on entry.
    EXPECT_EQ(afterwards, kTrappingAndRoundingUp);
    return result;
  });
  EXPECT_TRUE(SameColors(actual.value().image, expected.value().image));
}

// All threads read one shared block, so no call may alter it even for a moment. Each thread saves
// under its own name, "0.bmp" to "3.bmp", so that they never meet in a file.
TEST(Exports, ThreadsCanCallAtOnce) {
  const GlobalBlock image = FileBlock(Fixture("color.png"));
  const TKvBitmap upright = ReadNetpbm(Fixture("color.ppm"));
  const TKvBitmap turned = ReadNetpbm(Fixture("color-r90.ppm"));
  RunOnThreads(4, [&](int thread) {
    const auto saved = ScratchPath(std::to_string(thread) + ".bmp");
    for (int round = 0; round < 5; ++round) {
      EXPECT_TRUE(SameColors(Transform(image, 90).value().image, turned));
      EXPECT_TRUE(SameColors(ThroughPng(image).value().image, upright));
      EXPECT_EQ(kovra4Save(image.Handle(), saved.string().c_str()), KOVRA_OK);
      EXPECT_TRUE(SameColors(HostRead(saved), upright));
    }
  });
}

}  // namespace
}  // namespace kovra
