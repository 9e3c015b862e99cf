/*
 * Holds our PSD code against ImageMagick and ExifTool in both directions. Holders are filled with
 * layers, saved to a scratch file and read back by ImageMagick as PAM, either the merged image or
 * a single layer. ImageMagick then rewrites such a file for our loader. The last test goes the
 * other way round: it decodes the parameters of a fixture and expects ExifTool to report the same
 * values for the same file.
 */
#include "codecs/raster/psd/psd.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/layers.h"
#include "support/paths.h"
#include "support/posix/read_back.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

std::filesystem::path Save(TImageHolder& holder) {
  const std::filesystem::path path = ScratchPath("ours.psd");
  holder.GetIO().SaveToFile(WideName(path));
  EXPECT_FALSE(holder.GetIO().Aborting);
  return path;
}

// Image 0 is the merged one, and the layers follow.
TKvBitmap TheirImage(const std::filesystem::path& path, int index) {
  // The index stands in single quotes because the shell would take bare brackets for a pattern.
  // Forcing sRGB, alpha and 8 bits brings documents of all modes and depths into one form that
  // compares with our bitmaps.
  return ParseNetpbm(AsBytes(RunTool("convert-im6 " + Quoted(path) + "'[" + std::to_string(index) +
                                     "]' -colorspace sRGB -type TrueColorAlpha -depth 8 pam:-")));
}

TEST(PsdTools, ReadEveryModeThatWeWrite) {
  for (const TKvPixelFormat format : kAllPixelFormats) {
    // ImageMagick 6.9.11 refuses every indexed document, its own among them.
    if (format == kv32f || format == kv8p) continue;
    TImageHolder holder;
    holder.SetLegacyBitmap(false);
    const TKvBitmap picture = TestPicture({61, 47}, format);
    PutLayer(holder, picture);
    // Lab may differ more, as its colours are converted on the way to sRGB.
    EXPECT_LT(MeanDifference(TheirImage(Save(holder), 0), picture), format == kvCIELab ? 2 : 0.6)
        << testing::PrintToString(format);
  }
}

TEST(PsdTools, SeeOurLayersThroughTheirMasksAndWeSeeTheirs) {
  for (const TKvPixelFormat format : {kv24RGB, kvRGB48}) {
    SCOPED_TRACE(testing::PrintToString(format));
    TImageHolder holder;
    holder.SetLegacyBitmap(false);
    PutLayer(holder, TestPicture({61, 47}, format), {.Name = "Ground"});
    TKvBitmap patch = TestPicture({20, 10});
    patch.GetAlphaChannel();
    const TKvBitmap mask = TestPicture({20, 10}, kv8g);
    PutLayer(holder, patch, {.Name = "Up", .PosX = 7, .PosY = 9});
    // A mask is an entry of its own that follows the layer it belongs to, here at the same place
    // and size.
    PutLayer(holder, mask, {.PosX = 7, .PosY = 9, .Visible = false, .IsMask = true});

    const std::filesystem::path path = Save(holder);
    // The merged image comes first and has no label, hence the leading space. The mask is not
    // listed, since it is a part of "Up".
    EXPECT_EQ(RunTool("identify-im6 -format '%l %g,' " + Quoted(path)),
              " 61x47+0+0,Ground 61x47+0+0,Up 20x10+7+9,");
    EXPECT_TRUE(SameColors(TheirImage(path, 0), Merged(holder)));
    // ImageMagick gives a masked layer with the mask as its alpha, so the expected patch gets the
    // same, after the file has been saved.
    patch.AlphaChannel()->CopyFromTKvBitmap(mask);
    // Index 2 is "Up": the merged image is 0 and "Ground" is 1.
    const TKvBitmap theirs = TheirImage(path, 2);
    EXPECT_TRUE(SameColors(theirs, patch));
    EXPECT_TRUE(SameAlpha(theirs, patch));

    // ImageMagick writes masks only when it has read some.
    for (const std::string coding : {"RLE", "None"}) {
      // Each load replaces the holder's layers, so both passes end with three: "Ground", "Up" and
      // its mask.
      holder.GetIO().Params.PsdLoadLayers = true;
      holder.GetIO().LoadFromBuffer(
          AsBytes(RunTool("convert-im6 -define psd:preserve-opacity-mask=true " + Quoted(path) +
                          " -compress " + coding + " psd:-")));
      ASSERT_EQ(holder.LayerCount(), 3);
      EXPECT_TRUE(SameColors(holder.GetLayer(2).Bitmap, mask));
    }
  }
}

// What ExifTool finds among resources that other programs sign, and what we find.
TEST(PsdTools, FindTheResourcesThatWeFind) {
  const std::filesystem::path path = FixturePath("psd/foreign.psd");
  const Decoded ours(
      [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params, TKvProgressRecord& progress,
         bool paramsOnly) { DecodePSD(stream, bitmap, params, progress, paramsOnly, {}); },
      path, {.paramsOnly = true});
  // With -s3 ExifTool prints bare values, one to a line, and with -n it prints numbers
  // unconverted, so the output compares as plain text.
  const auto exiftool = [](const std::string& tags, const std::filesystem::path& file) {
    return RunTool("exiftool -s3 -n " + tags + " " + Quoted(file));
  };

  EXPECT_EQ(exiftool("-Photoshop:XResolution -Photoshop:YResolution", path),
            std::to_string(ours.params.DpiX) + "\n" + std::to_string(ours.params.DpiY) + "\n");
  std::string names;
  for (const IptcDataSet& item : ours.params.IptcInfo.Items()) {
    // Record 2, data set 5 is the object name. A second one picked up from a foreign resource
    // would add a line and break the comparison.
    if (item.record == 2 && item.number == 5) names += std::string(AsText(item.data)) + "\n";
  }
  EXPECT_EQ(exiftool("-IPTC:ObjectName", path), names);
  // Our packet goes into a file of its own, so that ExifTool parses the title from both sources.
  const std::filesystem::path xmp = ScratchPath("ours.xmp");
  WriteFileBytes(xmp, AsBytes(ours.params.XmpInfo));
  EXPECT_EQ(exiftool("-XMP:Title", path), exiftool("-XMP:Title", xmp));
  ASSERT_TRUE(ours.params.ExifThumbnail);
  EXPECT_TRUE(SameColors(*ours.params.ExifThumbnail,
                         ParseNetpbm(AsBytes(RunTool("exiftool -b -PhotoshopThumbnail " +
                                                     Quoted(path) + " | djpeg")))));
}

}  // namespace
}  // namespace kovra
