#include "codecs/lib/jpeg2000/jpeg2000.h"

#include <random>

#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("jpeg2000/" + name)); }

void EncodeFile(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress) {
  EncodeJ2000(stream, bitmap, params, progress, J2000Codec::kFile);
}

TKvBitmap Noise(Size size, TKvPixelFormat format) {
  TKvBitmap bitmap(size, format);
  std::minstd_rand random;
  for (int y = 0; y < size.height; ++y) {
    for (uint8_t& byte : bitmap.Row(y)) byte = static_cast<uint8_t>(random() >> 8);
  }
  return bitmap;
}

TEST(Jpeg2000, ReadsWhatOpenJpegsProgramWrites) {
  const std::pair<std::string, int> kCases[] = {
      {"color.jp2", 0},  {"lossy.j2k", 1}, {"tiled.j2k", 0}, {"gray.j2k", 0},  {"deep.jp2", 1},
      {"offset.j2k", 0}, {"alpha.jp2", 0}, {"ycc.jp2", 2},   {"signed.j2k", 0}};
  for (const auto& [name, tolerance] : kCases) {
    EXPECT_TRUE(ReadsAs(DecodeJ2000, Fixture(name), ParseNetpbm(Fixture(name + ".pam")), tolerance))
        << name;
  }
  const Decoded deep(DecodeJ2000, Fixture("deep.jp2"), {.paramsOnly = true});
  EXPECT_EQ(deep.params.BitsPerSample, 12);
  EXPECT_EQ(deep.params.Width, 62);
  EXPECT_TRUE(deep.bitmap.IsEmpty());
}

TEST(Jpeg2000, RefusesWhatItCannotShow) {
  Bytes huge = Fixture("gray.j2k");
  for (const size_t side : {8, 12, 24, 28}) Store<uint32_t>(&huge[side], 1 << 20, ByteOrder::kBig);
  EXPECT_TRUE(Decoded(DecodeJ2000, huge).aborted);

  constexpr uint8_t kCmyk = 12;
  Bytes inks = Fixture("alpha.jp2");
  inks[AsText(inks).find("colr") + 10] = kCmyk;
  EXPECT_TRUE(Decoded(DecodeJ2000, inks).aborted);
  EXPECT_TRUE(SurvivesTruncation(DecodeJ2000, Fixture("lossy.j2k")));
}

TEST(Jpeg2000, IsLosslessAtRateOneAndAimsAtAnyOther) {
  TKvBitmap page({1500, 1100}, kv1g);
  page.Fill(1);
  for (const TKvBitmap& picture : {Noise({200, 150}, kv24RGB), Noise({400, 300}, kv1g),
                                   Noise({1, 3}, kv24RGB), std::move(page)}) {
    const Decoded read(DecodeJ2000, Encoded(EncodeFile, picture).file);
    EXPECT_EQ(read.bitmap.GetPixelFormat(), picture.GetPixelFormat());
    EXPECT_TRUE(SameColors(read.bitmap, picture));
  }
  const Encoded tenth(EncodeFile, Noise({200, 150}, kv24RGB),
                      [](TIOParamsVals& params) { params.J2000Rate = 0.1; });
  EXPECT_NEAR(static_cast<double>(tenth.file.size()), 9000, 900);
}

TEST(Jpeg2000, WritesEveryImageOrSaysThatItFailed) {
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeFile, DecodeJ2000));
  EXPECT_TRUE(AbortsOnFullDisk(EncodeFile, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodeFile, DecodeJ2000));
}

}  // namespace
}  // namespace kovra
