/*
 * Checks the TIFF encoder by reading its files back. Pixels, pages and annotations go through the
 * project's own decoder, while TagOf fetches single tags, which show choices that the pixels do
 * not reveal, such as the size of the strips or whether a profile was stored. Other tests let the
 * writing fail or stop midway, or add pages to a file that already exists in the stream.
 */
#include "tiff_files.h"

namespace kovra::tiff {
namespace {

using enum TiffCompressionKind;

// Looks at the first directory only and gives an empty list for a tag that is not there, on which
// several checks rely.
std::vector<uint32_t> TagOf(ConstByteSpan file, Tag tag) {
  ByteReader reader(file);
  return Directory(reader, 0, ReadHeader(reader)->firstOffset).Integers(tag);
}

TEST(TiffWriter, StoresEveryPixelFormatWhateverTheParametersSay) {
  for (const TiffCompressionKind kind : {kGroup4, kLzw, kJpeg}) {
    // Asks for settings that do not suit every pixel format, such as fax coding for colors. The
    // writer has to choose something that fits instead of aborting.
    const ParamsSetUp setUp = [=](TIOParamsVals& params) {
      params.TiffCompression = kind;
      params.TiffPhotometric = TiffPhotometricKind::kPalette;
    };
    EXPECT_TRUE(StoresEveryPixelFormat(Write, Read, {kind == kJpeg ? 25.0 : 1.0, true, setUp}));
  }
}

TEST(TiffWriter, AbortsOnAFullDiskAndStopsWhenAsked) {
  for (const TiffCompressionKind kind : {kNone, kZip, kOldJpeg}) {
    EXPECT_TRUE(AbortsOnFullDisk(Write, TestPicture({5, 4}), Compressed(kind)));
  }
  EXPECT_TRUE(StopsWhenAsked(Write, Read));
}

TEST(TiffWriter, StoresAlphaUnassociatedExceptUnderDeflate) {
  TKvBitmap picture = TestPicture({20, 9});
  AddTestAlpha(picture);
  const Bytes file = Encoded(Write, picture, Compressed(kLzw)).file;
  EXPECT_EQ(TagOf(file, kTagExtraSamples), std::vector<uint32_t>{kUnassociatedAlpha});
  EXPECT_TRUE(TagOf(file, kTagPredictor).empty());
  EXPECT_TRUE(SameAlpha(Decoded(Read, file).bitmap, picture));
  // Three samples mean that no alpha was stored beside the colors.
  EXPECT_EQ(TagOf(Encoded(Write, picture, Compressed(kZip)).file, kTagBitsPerSample).size(), 3u);
}

TEST(TiffWriter, CoversAllRowsWithStrips) {
  // A row takes 3000 bytes, so a strip of 600000 holds 200 rows. The 1001 rows fill five strips
  // and leave one row for a sixth.
  const Bytes file = Encoded(Write, TKvBitmap({3000, 1001}, kv8g)).file;
  EXPECT_EQ(TagOf(file, kTagStripByteCounts),
            (std::vector<uint32_t>{600000, 600000, 600000, 600000, 600000, 3000}));
  // A single row of 1200000 bytes is already larger than such a strip, so each row gets its own.
  const Bytes wide = Encoded(Write, TKvBitmap({1'200'000, 2}, kv8g)).file;
  EXPECT_EQ(TagOf(wide, kTagStripOffsets).size(), 2u);
}

TEST(TiffWriter, InsertsPages) {
  TMemoryStream stream;
  LocalProgress progress;
  int count = 0;
  // Each page is known by its width.
  for (const auto& [width, index] : {std::pair{2, 0}, {4, 9}, {1, 0}, {3, 2}}) {
    const TKvBitmap page = TestPicture({width, 3});
    TIOParamsVals params;
    params.SetImageIndex(index);
    stream.SetPosition(0);
    // The first page starts a new file, and the later ones go into it.
    const bool append = count > 0;
    EXPECT_EQ(EncodeTIFF(stream, &page, params, progress, append), ++count);
  }
  // Index 9 lies past the end, so width 4 was appended after 2. Then 1 went in front and 3 to
  // index 2, which leaves 1, 2, 3, 4: the page at each index is one pixel wider than the index.
  for (int index = 0; index < count; ++index) {
    const Decoded read(Read, stream.Memory(),
                       {.setUp = [=](TIOParamsVals& params) { params.SetImageIndex(index); }});
    EXPECT_TRUE(SameColors(read.bitmap, TestPicture({index + 1, 3})));
  }

  TMemoryStream bigEndian(Fixture("tagged.tif"));
  TIOParamsVals params;
  EXPECT_EQ(EncodeTIFF(bigEndian, nullptr, params, progress, true), 0);
  EXPECT_TRUE(progress.Aborted());
  // An append that fails must leave the existing file as it was, byte for byte.
  EXPECT_EQ(bigEndian.Release(), Fixture("tagged.tif"));
}

TEST(TiffWriter, CarriesAProfileOnlyWithTheKindOfColorsItDescribes) {
  const Decoded source(Read, Fixture("tagged.tif"));
  ASSERT_TRUE(source.params.InputICC);
  const TKvICC& profile = *source.params.InputICC;
  const ParamsSetUp withProfile = [&](TIOParamsVals& params) { params.InputICC = profile; };

  // Also where the system cannot open it.
  const Bytes colors = Encoded(Write, source.bitmap, withProfile).file;
  // The tag comes back as one number for each byte of the profile.
  EXPECT_TRUE(std::ranges::equal(TagOf(colors, kTagIccProfile), profile.Data()));
  for (const TKvPixelFormat format : {kvCMYK, kv8g}) {
    const Bytes others = Encoded(Write, TestPicture({4, 4}, format), withProfile).file;
    EXPECT_TRUE(TagOf(others, kTagIccProfile).empty());
  }
  // Pixels that were converted from it are in it no longer.
  const Bytes converted = Encoded(Write, source.bitmap, [&](TIOParamsVals& params) {
                            withProfile(params);
                            params.InputICC->Applied = true;
                          }).file;
  EXPECT_TRUE(TagOf(converted, kTagIccProfile).empty());
}

TEST(TiffWriter, CarriesAnnotations) {
  const Encoded written(Write, TestPicture({4, 4}), [](TIOParamsVals& params) {
    TKvImagingObject& line = params.GetImagingAnnot().Objects.emplace_back();
    line.Attributes[0] = static_cast<uint8_t>(ImagingMarkType::kStraightLine);
    line.Points = {{1, 2}, {3, 4}};
  });
  Decoded read(Read, written.file);
  // Ends the test if the count is wrong, since the next line takes the first object.
  ASSERT_EQ(read.params.GetImagingAnnot().Objects.size(), 1u);
  EXPECT_EQ(read.params.ImagingAnnot->Objects[0].Points, (std::vector<Point>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace kovra::tiff
