/*
 * Checks files from the TIFF encoder with command-line tools instead of trusting the project's own
 * reader alone. Pictures go through ShownByTools, which saves the encoded file, lets the tools
 * decode it and also compares their result with that of our reader, so that a fault shared by
 * writer and reader still shows. The tests then compare what the tools saw with the picture that
 * went in, exactly for lossless codings and within a bound for lossy ones. The last test compares
 * the text that exiftool prints for the tags.
 */
#include "../tiff_files.h"
#include "support/posix/tools.h"

namespace kovra::tiff {
namespace {

using enum TiffCompressionKind;

// The picture as libtiff decodes it, after our own reader has been checked against that.
TKvBitmap ShownByTools(const Encoded& written) {
  EXPECT_FALSE(written.aborted);
  // Subsampled data of the old style is beyond tiffcp.
  const std::string tool = written.params.TiffCompression == kOldJpeg ? "tiff2rgba" : "tiffcp";
  const std::string copy = Quoted(ScratchPath("copy.tif"));
  // With -c none the first tool does all the decompression, and the converter, which runs only if
  // that succeeded, gets plain data to turn into 8-bit sRGB.
  TKvBitmap shown = ParseNetpbm(
      AsBytes(RunTool(tool + " -c none " + Quoted(written.SaveAs("written.tif")) + " " + copy +
                      " 2>/dev/null && convert-im6 " + copy + " -colorspace sRGB -depth 8 ppm:-")));
  // A loose bound, because JPEG data comes through here too. The comparison with the source
  // picture is left to the caller.
  EXPECT_LT(MeanDifference(Decoded(Read, written.file).bitmap, shown), 5);
  return shown;
}

TEST(TiffWriterTools, ReadEveryBilevelCoding) {
  // A width of 83 is 10 whole bytes and 3 bits, so the padding at the end of each row is tested
  // too.
  const TKvBitmap picture = TestPicture({83, 31}, kv1g);
  for (const auto kind : {kNone, kHuffman, kGroup3, kGroup3TwoDimensional, kGroup4, kLzw}) {
    const Encoded written(Write, picture, [=](TIOParamsVals& params) {
      Compressed(kind, 1, 1)(params);
      // One coding is written with the lowest bit of each byte first, which is fill order 2.
      params.TiffFillOrder = kind == kGroup3TwoDimensional ? 2 : 1;
    });
    EXPECT_TRUE(SameColors(ShownByTools(written), picture)) << static_cast<int>(kind);
  }
}

TEST(TiffWriterTools, ReadEveryLosslessCodingAndPixelFormat) {
  const std::pair<TiffCompressionKind, TKvPixelFormat> kCases[] = {
      {kNone, kv24RGB},  {kLzw, kv24RGB}, {kPackBits, kv24RGB}, {kDeflate, kv8p},
      {kPackBits, kv8g}, {kLzw, kv16g},   {kZip, kvCMYK},       {kLzw, kvRGB48}};
  for (const auto& [kind, format] : kCases) {
    TKvBitmap picture = TestPicture({301, 12}, format);
    // A flat area gives the run-length and dictionary codings long repeats to work on.
    picture.FillRect(9, 2, 290, 4, 0);
    EXPECT_TRUE(SameColors(ShownByTools(Encoded(Write, picture, Compressed(kind))), picture, 1))
        << testing::PrintToString(format);
  }
}

TEST(TiffWriterTools, ReadReducedAndConvertedColors) {
  const TKvBitmap colors = TestPicture({45, 31});
  // The way through 8-bit gray makes the three channels equal, so storing one sample loses no
  // color.
  const TKvBitmap grays = colors.ConvertedCopy(kv8g).ConvertedCopy(kv24RGB);
  for (const int bits : {3, 16}) {
    const Encoded written(Write, grays, WithSamples(bits, 1));
    // Three bits give 8 levels, and 256 >> 3 allows a difference of 32, the step between them. For
    // 16 bits the shift gives 0, so the grays must match exactly.
    EXPECT_TRUE(SameColors(ShownByTools(written), grays, 256 >> bits)) << bits;
  }
  for (const int bits : {4, 8}) {
    const Encoded written(Write, colors, WithSamples(bits, 1));
    // One sample of 4 or 8 bits can tell apart no more than 16 or 256 colors, so only the mean is
    // bounded, by 30 and by 15.
    EXPECT_LT(MeanDifference(ShownByTools(written), colors), 120 / bits) << bits;
  }
  const Encoded inks(Write, colors, [](TIOParamsVals& params) {
    params.TiffPhotometric = TiffPhotometricKind::kSeparated;
  });
  EXPECT_TRUE(SameColors(ShownByTools(inks), colors, 2));
}

TEST(TiffWriterTools, ReadJpegInEveryColorSpace) {
  using enum JpegColorSpaceKind;
  const TKvBitmap picture = ReadNetpbm(FixturePath("tiff/picture.ppm"));
  const TKvBitmap grays = ReadNetpbm(FixturePath("tiff/gray.pgm"));
  const std::pair<TiffCompressionKind, JpegColorSpaceKind> kCases[] = {
      {kJpeg, kRgb}, {kJpeg, kGray}, {kJpeg, kYCbCr}, {kJpeg, kCmyk}, {kOldJpeg, kRgb}};
  for (const auto& test : kCases) {
    const Encoded written(Write, picture, [&](TIOParamsVals& params) {
      std::tie(params.TiffCompression, params.TiffJpegColorSpace) = test;
    });
    // Data stored as gray has lost its colors and is compared with the gray picture.
    EXPECT_LT(MeanDifference(ShownByTools(written), test.second == kGray ? grays : picture), 10)
        << static_cast<int>(test.first) << " " << static_cast<int>(test.second);
  }
}

TEST(TiffWriterTools, FindTheMetadataCarriedOver) {
  const Decoded source(Read, Fixture("tagged.tif"));
  const Encoded written(Write, source.bitmap,
                        [&](TIOParamsVals& params) { params.Assign(source.params); });
  TIOParamsVals params;
  LoadEXIFFromBuffer(ExifPayload(), params);
  const std::filesystem::path block = ScratchPath("block.exif");
  // Without its first 6 bytes, "Exif" and two zeros, the block begins with a TIFF header, which
  // exiftool can open as a file.
  WriteFileBytes(block, std::span<const uint8_t>(SaveEXIFToBuffer(params)).subspan(6));

  // Expected of both files. With -T exiftool prints a line for each file and a dash for a missing
  // tag, so the page number, keyword and rating are found in the TIFF file alone, and the
  // thumbnail's compression in the block alone.
  const std::string common =
      "Maker\tDescribed\t6\tTitle\t182.88\t0.004\t-1.5\tCommented\t2\t48.5\t1\t";
  EXPECT_EQ(RunTool("exiftool -n -T -Make -ImageDescription -Orientation -XPTitle -XResolution "
                    "-ExposureTime -ExposureCompensation -UserComment -Contrast -GPSLatitude "
                    "-GPSAltitudeRef -PageNumber -Keywords -Rating -IFD1:Compression " +
                    Quoted(written.SaveAs("tagged.tif")) + " " + Quoted(block)),
            common + "2 5\tKeyword\t4\t-\n" + common + "-\t-\t-\t6\n");
}

}  // namespace
}  // namespace kovra::tiff
