/*
 * Lets ImageMagick and ExifTool judge what the JPEG encoder writes. One test encodes a picture in
 * each of five colour spaces and measures how far ImageMagick's reading is from the source; the
 * other loads a tagged file, edits its parameters and saves it through Tags, which returns what
 * ExifTool finds.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "io/image_io.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

// Each call overwrites the same scratch file. Warnings are requested along with the tags, so a
// malformed file adds a value and the comparison fails; paste joins the values with commas on one
// line.
std::string Tags(TImageIO& engine, const std::string& tags) {
  const auto path = ScratchPath("tags.jpg");
  engine.SaveToFile(WideName(path));
  EXPECT_FALSE(engine.Aborting);
  return RunTool("exiftool -n -s3 -a -Warning " + tags + " " + Quoted(path) + " | paste -sd,");
}

TEST(JpegTools, ImageMagickReadsEveryColorSpace) {
  using enum JpegColorSpaceKind;
  const Encoder encode = [](auto&... arguments) { EncodeJpeg(arguments...); };
  const TKvBitmap picture = ReadNetpbm(FixturePath("jpeg/picture.ppm"));
  for (const JpegColorSpaceKind space : {kRgb, kGray, kYCbCr, kCmyk, kYCbCrK}) {
    // Gray is compared with a gray source, so that the lost colour does not count as a difference.
    const TKvBitmap source = picture.ConvertedCopy(space == kGray ? kv8g : kv24RGB);
    const Encoded encoded(encode, source, [&](TIOParamsVals& params) {
      params.JpegColorSpace = space;
      params.JpegQuality = 95;
      params.JpegProgressive = space == kYCbCr;
    });
    const std::string pixels =
        RunTool("convert-im6 " + Quoted(encoded.SaveAs("space.jpg")) + " -colorspace sRGB ppm:-");
    EXPECT_LT(MeanDifference(ParseNetpbm(AsBytes(pixels)), source), 7) << static_cast<int>(space);
  }
}

TEST(JpegTools, ExifToolFindsTheMetadataAfterALoadAndASave) {
  TImageIO engine;
  engine.LoadFromFile(WideName(FixturePath("jpeg/tagged.jpg")));
  engine.Params.SetDpi(203, 200);
  engine.Params.ExifModel = "Mark4";
  EXPECT_EQ(
      Tags(engine,
           "-Make -Model -ExposureTime -GPS:GPSLatitude -City -Title -Comment -ProfileDescription"),
      "Acme,Mark4,0.004,48.5,Graz,Label,Hello,sRGB\n");
  // The resolution is stored in three places that must agree; unit 2 means inches.
  EXPECT_EQ(Tags(engine,
                 "-JFIF:XResolution -IFD0:YResolution -IFD0:ResolutionUnit -Photoshop:XResolution"),
            "203,200,2,203\n");
  // Reads the file that the last call of Tags left behind.
  EXPECT_EQ(RunTool("exiftool -b -ThumbnailImage " + Quoted(ScratchPath("tags.jpg")) +
                    " | identify-im6 -format %wx%h -"),
            "16x12");

  engine.Params.IptcInfo.Clear();
  engine.Params.IptcInfo.AddData(2, 90, AsBytes("Linz"));
  // Padding that would not fit in the segment is left out.
  engine.Params.XmpInfo.append(70'000, ' ');
  // A JPEG segment holds at most 65,533 bytes after its length, fewer than the spaces added; the
  // title must outlast them.
  EXPECT_EQ(Tags(engine, "-Make -City -Title"), "Acme,Linz,Label\n");
}

}  // namespace
}  // namespace kovra
