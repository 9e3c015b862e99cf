/*
 * Decodes GIF files from other programs and tiny ones built here, and checks that what the encoder
 * writes reads back with the same colours, transparency and parameters. MakeFile takes the raw
 * bytes of one frame's data, so damaged codes and extreme sizes can be written by hand. Further
 * tests limit the work of walking through the blocks, and delete frames from a file on disk.
 */
#include "codecs/raster/gif/gif.h"

#include <gmock/gmock.h>

#include <chrono>

#include "model/work_budget.h"
#include "platform/exceptions.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;

constexpr TRGBPixel kRed = MakeRGBPixel(255, 0, 0);

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("gif/" + name)); }

// A frame in white and black, with codes of three bits: 4 is Clear and 5 is End.
Bytes MakeFile(Size size, const Bytes& data) {
  ByteWriter file;
  // The flag 0x80 announces a colour table of two entries: three bytes of 255 make index 0 white,
  // and three zeros make index 1 black.
  file.Text("GIF87a").U16(9).U16(9).U8(0x80).U16(0).Append(Bytes(3, 255)).Zeros(3);
  // The frame has no table of its own and is not interlaced. The data that follows starts with its
  // code size, then come sub-blocks, each behind its length.
  file.U8(kGifImage).U32(0).U16(size.width).U16(size.height).U8(0);
  return file.Append(data).Release();
}

TEST(Gif, ReadsWhatOtherToolsWrite) {
  for (const std::string name :
       {"256", "interlaced", "interlaced-1", "interlaced-2", "interlaced-3", "interlaced-5",
        "transparent", "uncompressed", "bilevel", "cleared", "never-cleared"}) {
    const Bytes file = Fixture(name + ".gif");
    const TKvBitmap expected = ParseNetpbm(Fixture(name + ".gif.pam"));
    EXPECT_TRUE(ReadsAs(DecodeGIF, file, expected)) << name;
    const Decoded read(DecodeGIF, file);
    EXPECT_TRUE(SameAlpha(read.bitmap, expected)) << name;
    EXPECT_EQ(read.bitmap.HasAlphaChannel(), name == "transparent");
    // The bilevel file alone comes out with one bit per pixel; the others are widened to 24 bits.
    EXPECT_EQ(read.bitmap.GetPixelFormat(), name == "bilevel" ? kv1g : kv24RGB) << name;
  }
  EXPECT_TRUE(SurvivesTruncation(DecodeGIF, Fixture("uncompressed.gif")));
}

TEST(Gif, DescribesTheWantedFrameAndCountsThemAll) {
  const auto frame = [](int index) {
    return DecodeOptions{.setUp = [=](TIOParamsVals& params) { params.SetImageIndex(index); }};
  };
  const Decoded second(DecodeGIF, Fixture("animation.gif"), frame(1));
  const TIOParamsVals& params = second.params;
  EXPECT_EQ(second.bitmap.GetSize(), (Size{20, 15}));
  EXPECT_THAT((std::vector{params.GifXPos, params.GifYPos, params.GifWinWidth, params.GifWinHeight,
                           params.GifDelayTime, params.GifImageCount}),
              ElementsAre(30, 20, 70, 50, 7, 4));
  EXPECT_TRUE(params.GifTransparent && params.GifInterlaced);
  EXPECT_EQ(params.GifAction, GifDisposal::kRestoreBackground);

  // Indexes start at 0, so 4 is one past the last of four frames. That gives an empty bitmap and
  // is no failure.
  const Decoded beyond(DecodeGIF, Fixture("animation.gif"), frame(4));
  EXPECT_TRUE(!beyond.aborted && beyond.bitmap.IsEmpty());
}

TEST(Gif, FailsOnBadCodesButNotOnMissingOnes) {
  // The sub-block promises nine bytes and has one. Read from its low bits, it holds 4 for Clear
  // and 1 for black; the second pixel has no code and shows white.
  const Decoded cut(DecodeGIF, MakeFile({2, 1}, {2, 9, 0b00'001'100}));
  ASSERT_FALSE(cut.aborted);
  EXPECT_THAT(cut.bitmap.Pixels<TRGBPixel>(0), ElementsAre(kBlack, kWhite));

  // In order: a code size of ten bits, a code that the table lacks, an End before the pixels are
  // complete, a width of 0, and 3.6 billion pixels from one byte. In the second, the bits give 4,
  // 1 and then 7, where 6 is the next code that the table could have.
  const Bytes kBad[] = {MakeFile({2, 1}, {10, 1, 0, 0}),
                        MakeFile({9, 1}, {2, 2, 0b11'001'100, 1, 0}),  // Beyond the table.
                        MakeFile({9, 1}, {2, 2, 0b00'101'100, 1, 0}),  // End, and more data.
                        MakeFile({0, 1}, {2, 0}), MakeFile({60000, 60000}, {2, 1, 4, 0})};
  for (const Bytes& file : kBad) EXPECT_TRUE(Decoded(DecodeGIF, file).aborted) << &file - kBad;
}

// Each block, sub-block and stray byte that a walk passes is charged to the call, so that no file
// walks for longer than the budget allows.
TEST(Gif, ChargesEveryBlockOfTheWalk) {
  const auto withBlocks = [](const std::function<void(ByteWriter&)>& block, int count) {
    ByteWriter file;
    file.Text("GIF89a").U16(1).U16(1).U8(0).U16(0);
    // The same block is repeated, so the cost of the whole walk is its count times the cost of
    // one.
    for (int i = 0; i < count; ++i) block(file);
    return file.Text(";").Release();
  };
  const struct {
    const char* name;
    std::function<void(ByteWriter&)> block;
    WorkUnits each;
  } kCases[] = {
      {"frame", [](ByteWriter& file) { file.U8(kGifImage).Zeros(8).U8(0).U8(2).U8(0); },
       kWorkPerGifBlock},
      {"control", [](ByteWriter& file) { file.U8(kGifExtension).U8(kGifControlLabel).U8(0); },
       kWorkPerGifBlock},
      {"sub-block", [](ByteWriter& file) { file.U8(kGifExtension).U8(1).U8(1).U8(0).U8(0); },
       kWorkPerGifBlock + kWorkPerGifSubBlock},
      {"stray byte", [](ByteWriter& file) { file.U8(0); }, kWorkPerGifStrayByte},
  };
  constexpr int kCount = 10'000;
  for (const auto& c : kCases) {
    const Bytes file = withBlocks(c.block, kCount);
    const auto walk = [&](WorkUnits work) {
      WorkBudget budget(work, kPeakSlackBytes);
      // ScanGIF is not handed the budget, so the scope has to be alive while it runs.
      const BudgetScope scope(budget);
      TKvMemStream stream(file);
      ScanGIF(stream);
    };
    // The two limits enclose the charge: the full sum must be enough for the walk, and nine tenths
    // of it too little. A block that went uncharged would let the second walk through.
    EXPECT_NO_THROW(walk(c.each * kCount)) << c.name;
    EXPECT_THROW(walk(c.each * kCount * 9 / 10), EOverBudget) << c.name;
  }
}

TEST(Gif, WritesEveryImage) {
  // GIF has at most 256 colours in a table, so pictures with more come back only roughly the same.
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeGIF, DecodeGIF, {.meanDifference = 10}));
  EXPECT_TRUE(AbortsOnFullDisk(EncodeGIF, TestPicture({9, 5}), WithSamples(4, 1)));
  EXPECT_TRUE(StopsWhenAsked(EncodeGIF, DecodeGIF));
  // Sides are stored in 16 bits, which end at 65535.
  EXPECT_TRUE(Encoded(EncodeGIF, TKvBitmap({65536, 1}, kv1g)).aborted);
}

// Two grays, in 1.5 KB.
TKvBitmap TallGray() {
  TKvBitmap image({1, 65'001}, kv8g);
  // The change comes halfway down, so rows that are lost or moved in so tall an image show as a
  // wrong gray.
  for (int y = 0; y < image.GetHeight(); ++y) image.Row(y)[0] = y < 32'500 ? 64 : 192;
  return image;
}

// Sides up to the most that the format holds read back, however few bytes code them; what the data
// could never fill fails at once.
TEST(Gif, ReadsAnySideThatItsDataCanFill) {
  const Bytes tall = Encoded(EncodeGIF, TallGray()).file;
  const Decoded read(DecodeGIF, tall);
  ASSERT_FALSE(read.aborted);
  EXPECT_TRUE(SameColors(read.bitmap, TallGray()));

  const struct {
    Size size;
    bool loads;
  } kCases[] = {{{65'535, 16}, true}, {{16, 65'535}, true}, {{65'535, 65'535}, false}};
  for (const auto& c : kCases) {
    // The data is Clear and one pixel, then it ends. A frame of 65535 x 16, about a million
    // pixels, must still load from that, but one of 4.3 billion must not.
    const Bytes file = MakeFile(c.size, {2, 1, 0b00'001'100, 0});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Decoded(DecodeGIF, file).aborted, !c.loads) << c.size.width << " x " << c.size.height;
    // The limit holds for both outcomes: a refusal must come before any long work on the pixels.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
}

TEST(Gif, WritesItsParameters) {
  const Encoded written(EncodeGIF, TestPicture({5, 4}), [](TIOParamsVals& params) {
    // An unknown version must not reach the file; the reader finds GIF89a instead.
    params.GifVersion = "junk";
    params.GifXPos = 7;
    params.GifDelayTime = 300;
    params.GifAction = GifDisposal::kRestorePrevious;
    params.GifComments = {"", std::string(256, 'a')};
  });
  const Decoded read(DecodeGIF, written.file);
  EXPECT_EQ(read.params.GifVersion, "GIF89a");
  EXPECT_EQ(read.params.GifXPos, 7);
  // The window has to hold the frame at its place: 7 to the left of it and 5 for its width.
  EXPECT_EQ(read.params.GifWinWidth, 12);
  // 300 does not fit in one byte, so this also shows that both bytes of the delay are kept.
  EXPECT_EQ(read.params.GifDelayTime, 300);
  EXPECT_EQ(read.params.GifAction, GifDisposal::kRestorePrevious);
  // The empty comment disappears. A sub-block holds up to 255 bytes, so 256 letters come back as
  // two comments.
  EXPECT_THAT(read.params.GifComments, ElementsAre(std::string(255, 'a'), "a"));
}

TEST(Gif, TransparencyCostsNoVisibleColor) {
  for (const bool native : {false, true}) {
    const Decoded source(DecodeGIF, Fixture("transparent.gif"), {.native = native});
    const Decoded again(DecodeGIF, Encoded(EncodeGIF, source.bitmap).file);
    EXPECT_TRUE(SameColors(again.bitmap, source.bitmap));
    EXPECT_TRUE(SameAlpha(again.bitmap, source.bitmap));
  }

  TKvBitmap two({3, 1}, kv24RGB);
  two.SetPixel24(0, 0, kRed);
  two.SetPixel24(1, 0, kWhite);
  // GIF pixels are either opaque or hidden, so an alpha of 254 comes back as 0. The hidden pixel
  // must not take over the entry of red or white, which are both visible.
  two.SetAlphaValue(2, 0, 254);
  const Decoded read(DecodeGIF, Encoded(EncodeGIF, two, WithSamples(1, 1)).file);
  EXPECT_TRUE(SameColors(read.bitmap, two));
  // The tolerance of 254 covers just that step from 254 to 0; the next line states the exact
  // values.
  EXPECT_TRUE(SameAlpha(read.bitmap, two, 254));
  EXPECT_THAT(read.bitmap.AlphaChannel()->Pixels<uint8_t>(0), ElementsAre(255, 255, 0));
}

TEST(Gif, AColorKeyHidesThatVeryColorAlone) {
  // Red hides the red pixel, while a key that differs by 1 hides nothing. Nor does red hide it
  // when ColorMap already holds red twice.
  const struct {
    TRGBPixel key;
    std::vector<TRGBPixel> lastPalette;
    bool hides;
  } kCases[] = {
      {kRed, {}, true}, {MakeRGBPixel(254, 0, 0), {}, false}, {kRed, {kRed, kRed}, false}};
  TKvBitmap picture({2, 1}, kv24RGB);
  picture.SetPixel24(0, 0, kRed);
  for (const auto& c : kCases) {
    const Encoded written(EncodeGIF, picture, [&](TIOParamsVals& params) {
      params.GifTransparent = true;
      params.GifTransparentColor = c.key;
      params.ColorMap = c.lastPalette;
    });
    Decoded read(DecodeGIF, written.file);
    // Hidden or not, the pixel keeps its colour; only its alpha depends on the key.
    EXPECT_TRUE(SameColors(read.bitmap, picture));
    EXPECT_EQ(read.bitmap.GetAlphaValue(0, 0), c.hides ? 0 : 255) << &c - kCases;
    EXPECT_EQ(read.bitmap.GetAlphaValue(1, 0), 255);
  }
}

TEST(Gif, DeletesAFrameWithItsControlExtension) {
  Bytes file = Fixture("animation.gif");
  const std::filesystem::path path = ScratchPath("shortened.gif");
  WriteFileBytes(path, file);
  // With false the call just returns the count that would be left, 4 - 1 = 3. An index of -1
  // removes nothing even with true, so the file still has its first bytes after both calls.
  EXPECT_EQ(GIFDeleteImage(WideName(path), 0, false), 3);
  EXPECT_EQ(GIFDeleteImage(WideName(path), -1, true), 4);
  EXPECT_TRUE(ReadFileBytes(path) == file);

  EXPECT_EQ(GIFDeleteImage(WideName(path), 0, true), 3);
  const Decoded read(DecodeGIF, path);
  EXPECT_EQ(read.params.ImageCount, 3);
  // The former second frame is now the first, and this is its own action. Had the control
  // extension of the deleted frame stayed behind, it could have been taken for this one's.
  EXPECT_EQ(read.params.GifAction, GifDisposal::kRestoreBackground);

  // The end of the file is missing now, and a deletion must leave such a file exactly as it was.
  file.resize(file.size() - 5);
  WriteFileBytes(path, file);
  GIFDeleteImage(WideName(path), 0, true);
  EXPECT_TRUE(ReadFileBytes(path) == file);
}

}  // namespace
}  // namespace kovra
