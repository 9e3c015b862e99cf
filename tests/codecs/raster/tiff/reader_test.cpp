/*
 * Checks the TIFF decoder and the detection of the format. Where fixtures exist, the pixels are
 * compared with a Netpbm picture beside them; rarer or broken layouts are put together in memory
 * by MakeFile, whose tags replace those of a plain gray strip. Decoded runs the reader and keeps
 * the bitmap, the parameters and whether it aborted, so damaged input is judged by that flag. The
 * last test goes through TImageIO instead of calling the codec. One test replaces the global color
 * hook and has to put it back.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/raster/tiff/jpeg_data.h"
#include "io/detection.h"
#include "io/file_formats.h"
#include "io/image_io.h"
#include "model/bit_rows.h"
#include "model/color_convert.h"
#include "tiff_files.h"

namespace kovra::tiff {
namespace {

std::vector<std::filesystem::path> FilesIn(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(FixturePath("tiff/" + folder))) {
    if (item.path().extension() == ".tif") files.push_back(item.path());
  }
  // Without this, a folder with no .tif file would let the loops over it pass without checking
  // anything.
  EXPECT_FALSE(files.empty());
  return files;
}

void ExpectToolsPixels(const std::string& folder, int tolerance) {
  for (const std::filesystem::path& path : FilesIn(folder)) {
    SCOPED_TRACE(path.filename().string());
    // Two extensions are removed, so variants of a picture share one expected file:
    // black.-cg3fill-flsb2msb.tif is compared with black.pam.
    const TKvBitmap expected = ReadNetpbm(path.parent_path() / path.stem().stem().concat(".pam"));
    const Bytes file = ReadFileBytes(path);
    EXPECT_TRUE(ReadsAs(Read, file, expected, tolerance));
    EXPECT_TRUE(SameAlpha(Decoded(Read, file).bitmap, expected));
  }
}

std::vector<TRGBPixel> Grays(std::initializer_list<uint8_t> levels) {
  std::vector<TRGBPixel> colors;
  for (const uint8_t level : levels) colors.push_back(GrayPixel(level));
  return colors;
}

Bytes JpegOf(const TKvBitmap& picture) {
  // Fits EncodeJpeg to the four arguments that Encoded passes to an encoder.
  const auto encode = [](TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                         TKvProgressRecord& progress) {
    EncodeJpeg(stream, bitmap, params, progress);
  };
  return Encoded(encode, picture).file;
}

TEST(TiffReader, ReadsLosslessLayoutsOfOtherWriters) { ExpectToolsPixels("exact", 0); }

// Reducing deep samples, converting inks and decoding JPEG all involve rounding, hence the
// tolerance of 2.
TEST(TiffReader, ReadsDeepInkAndJpegLayoutsOfOtherWriters) { ExpectToolsPixels("close", 2); }

TEST(TiffReader, StretchesYCbCrFromTheCodesOfBlackAndWhite) { ExpectToolsPixels("ycbcr", 3); }

// Each strip or tile is a JPEG stream of its own, whose first row of blocks may be all of it.
TEST(TiffReader, ReadsJpegSegmentsThatEndEarlyAsLibtiffDoes) { ExpectToolsPixels("cut", 2); }

TEST(TiffReader, AbortsOnLayoutsItCannotDecode) {
  for (const std::filesystem::path& path : FilesIn("refused")) {
    EXPECT_TRUE(Decoded(Read, path).aborted) << path;
  }
}

TEST(TiffReader, ReadsLayoutsThatNoToolWrites) {
  // The samples are packed by hand. In the 5-5-5 case 0x22, 0x7C is the little-endian number
  // 0x7C22, which holds 31, 1 and 2 and gives 248, 8 and 16 when shifted left by 3. In the 7-bit
  // case 0xFE, 0x04 holds 127 and 1 back to back, which become 254 and 2. The 12-bit case reads
  // 0x0A30 and keeps the upper 8 of the 12 bits, 0xA3.
  const struct {
    const char* name;
    // Some files hold more data than the picture shows. In the overlong run 0xF0 asks for 17
    // copies of 5 but the row ends after 2; then 128 does nothing, and 1 announces the two bytes 6
    // and 7. Two tiles of width 2 cover a picture of width 3, so the fourth pixel is dropped.
    Bytes file;
    // Row by row from the top. The short strip holds 3 of 6 pixels: they are inverted, since 0
    // stands for white there, so 1 becomes 254, while the pixels without data are black. A fax
    // strip without data is white instead. A color map lists all reds, then greens, then blues, so
    // index 1 of the map 1 to 6 is 2, 4, 6.
    std::vector<TRGBPixel> pixels;
  } kCases[] = {
      {"5-5-5",
       MakeFile({1, 1}, Bytes{0x22, 0x7C}, {{258, {16}}, {262, {2}}}),
       {MakeRGBPixel(248, 8, 16)}},
      {"12 bits in 16", MakeFile({1, 1}, Bytes{0x30, 0x0A}, {{258, {16}}}, "Look@Molli v1.1b"),
       Grays({0xA3})},
      {"7 bits", MakeFile({2, 1}, Bytes{0xFE, 0x04}, {{258, {7}}}), Grays({254, 2})},
      {"chroma pairs",
       MakeFile({3, 2}, Bytes{1, 2, 128, 128, 3, 0, 128, 128, 4, 5, 128, 128, 76, 0, 85, 255},
                {{262, {6}}, {277, {3}}, {530, {2, 1}}}),
       {GrayPixel(1), GrayPixel(2), GrayPixel(3), GrayPixel(4), GrayPixel(5),
        YCbCrToRGB(76, 85, 255)}},
      {"L*a*b*",
       MakeFile({1, 1}, Bytes{150, 40, 0xE0}, {{262, {8}}, {277, {3}}}),
       {CIELabToRGB({150, 40, -32})}},
      {"five inks",
       MakeFile({2, 1}, Bytes{255, 0, 0, 0, 9, 0, 0, 0, 0, 9}, {{262, {5}}, {277, {5}}}),
       {MakeRGBPixel(0, 255, 255), kWhite}},
      {"8-bit colour map",
       MakeFile({2, 1}, Bytes{0x80}, {{258, {1}}, {262, {3}}, {320, {1, 2, 3, 4, 5, 6}}}),
       {MakeRGBPixel(2, 4, 6), MakeRGBPixel(1, 3, 5)}},
      {"no interpretation", MakeFile({2, 1}, Bytes{0x80}, {{258, {1}}, {262, {}}}),
       Grays({0, 255})},
      {"one plane", MakeFile({2, 1}, Bytes{7, 8}, {{284, {2}}}), Grays({7, 8})},
      {"no byte counts", MakeFile({1, 2}, Bytes{7, 8}, {{279, {}}, {278, {UINT32_MAX}}}),
       Grays({7, 8})},
      {"short strip", MakeFile({2, 3}, Bytes{1, 2, 3}, {{262, {0}}}),
       Grays({254, 253, 252, 0, 0, 0})},
      {"tiles as strips",
       MakeFile({3, 1}, Bytes{1, 2, 3, 4}, {{322, {2}}, {323, {1}}, {273, {8, 10}}, {279, {2, 2}}}),
       Grays({1, 2, 3})},
      {"overlong run", MakeFile({2, 2}, Bytes{0xF0, 5, 128, 1, 6, 7}, {{259, {32773}}}),
       Grays({5, 5, 6, 7})},
      {"missing fax strip",
       MakeFile({1, 2}, Bytes{0x80}, {{258, {1}}, {259, {4}}, {262, {0}}, {278, {1}}}),
       Grays({255, 255})},
  };
  for (const auto& test : kCases) {
    const Decoded read(Read, test.file);
    ASSERT_FALSE(read.aborted) << test.name;
    const int width = read.bitmap.GetWidth();
    std::vector<TRGBPixel> pixels;
    // The remainder is the column and the quotient the row: with a width of 3, pixel 4 is at 1, 1.
    for (int i = 0; i < read.bitmap.GetSize().Area(); ++i) {
      pixels.push_back(read.bitmap.GetPixelRGB(i % width, i / width));
    }
    EXPECT_EQ(pixels, test.pixels) << test.name;
  }
}

TEST(TiffReader, AbortsOnImpossibleDirectories) {
  // Twelve bytes are enough for 2 x 2 pixels of three 8-bit samples, so the small cases do not
  // fail merely for want of data.
  const Bytes data(12, 1);
  // An empty list leaves the tag out. The huge image would need 3.6 billion bytes, more than a
  // signed 32-bit number holds. The LZW data starts with the 9-bit code 256, which clears the
  // table, and goes on with 511, which the table does not have yet. The last file is 20 bytes
  // long, but its header points to byte 500.
  const std::pair<const char*, Bytes> kCases[] = {
      {"no width", MakeFile({0, 2}, data)},
      {"huge image", MakeFile({60000, 60000}, data)},
      {"huge fax", MakeFile({1 << 30, 50}, data, {{258, {1}}, {259, {4}}})},
      {"huge tiles", MakeFile({2, 2}, data, {{322, {1 << 30}}, {323, {16}}})},
      {"mixed depths", MakeFile({2, 2}, data, {{258, {8, 8, 4}}, {262, {2}}, {277, {3}}})},
      {"no strips", MakeFile({2, 2}, data, {{273, {}}})},
      {"data beyond the file", MakeFile({2, 2}, data, {{273, {9999}}})},
      {"no colour map", MakeFile({2, 2}, data, {{262, {3}}})},
      {"gray fax", MakeFile({2, 2}, data, {{259, {4}}})},
      {"bad LZW code", MakeFile({2, 2}, Bytes{0x80, 0x7F, 0xFF, 0xFF}, {{259, {5}}})},
      {"no directory", ByteWriter().Text("II").U16(42).U32(500).Append(data).Release()},
  };
  for (const auto& [name, file] : kCases) EXPECT_TRUE(Decoded(Read, file).aborted) << name;
}

TEST(TiffReader, SurvivesTruncation) {
  for (const char* name : {"exact/black.-cg3fill-flsb2msb.tif", "close/palette4.-clzw-r7.tif"}) {
    EXPECT_TRUE(SurvivesTruncation(Read, Fixture(name))) << name;
  }
}

TEST(TiffReader, KeepsNativeFormatsAndIgnoresAlphaWhenAsked) {
  const std::pair<const char*, TKvPixelFormat> kCases[] = {
      {"exact/white", kv1g},   {"exact/palette8", kv8p}, {"exact/negative", kv8g},
      {"close/gray16", kv16g}, {"close/cmyk64", kvCMYK}, {"close/rgb48", kvRGB48}};
  for (const auto& [name, format] : kCases) {
    const Decoded read(Read, Fixture(std::string(name) + ".plain.tif"), {.native = true});
    EXPECT_EQ(read.bitmap.GetPixelFormat(), format);
  }

  // Read leaves the options at their defaults, so a decoder of its own is needed to pass
  // IgnoreAlpha.
  const Decoder opaque = [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                            TKvProgressRecord& progress, bool) {
    DecodeTIFF(stream, bitmap, params, progress, false, {.IgnoreAlpha = true});
  };
  const Decoded read(opaque, Fixture("exact/rgba.plain.tif"));
  EXPECT_FALSE(read.bitmap.HasAlphaChannel());
  EXPECT_TRUE(SameColors(read.bitmap, ReadNetpbm(FixturePath("tiff/exact/rgba.pam"))));
}

// An old-style image of two strips of 16 rows, which share the header of a JPEG image of 32 x 16:
// the second strip is the first without its scan header, and `lost` bytes shorter.
Bytes OldStyleStrips(ConstByteSpan jpeg, uint32_t lost = 0) {
  const auto scan = static_cast<uint32_t>(AsText(jpeg).find(kStartOfScan));
  // The length after the two bytes of the marker is big-endian and counts itself but not the
  // marker, hence the 2 that is added.
  const uint32_t scanHeader = 2 + Load<uint16_t>(&jpeg[scan + 2], ByteOrder::kBig);
  const auto data = static_cast<uint32_t>(jpeg.size() - scan);
  // What precedes the scan is the shared header, given by tags 513 and 514. Both strips point into
  // the same bytes: the second starts scanHeader bytes later and is shorter by as much, so with
  // nothing lost it ends where the first does. The 8 in each offset is the TIFF header in front of
  // the data.
  return MakeFile({32, 32}, jpeg,
                  {{259, {6}},
                   {278, {16}},
                   {513, {8}},
                   {514, {scan}},
                   {273, {8 + scan, 8 + scan + scanHeader}},
                   {279, {data, data - scanHeader - lost}}});
}

TEST(TiffReader, AssemblesOldStyleJpegStrips) {
  const TKvBitmap half = TestPicture({32, 16});
  const Decoded read(Read, OldStyleStrips(JpegOf(half)));
  ASSERT_FALSE(read.aborted);
  TKvBitmap expected({32, 32}, kv24RGB);
  // The second strip repeats the data of the first, so the same half is expected twice.
  for (const int top : {0, 16}) half.CopyRectTo(expected, 0, 0, 0, top, 32, 16);
  EXPECT_LT(MeanDifference(read.bitmap, expected), 15);
}

// Here the second strip ends within its first row of blocks.
TEST(TiffReader, ReadsOldStyleJpegStripsThatEndEarlyAsTheLibraryDoes) {
  const Bytes jpeg = Fixture("cut/old-style.jpg");
  // The second strip is shortened by the difference between the two fixtures, so its rows, 16 to
  // 31, should look like the picture of the cut file.
  const auto lost = static_cast<uint32_t>(jpeg.size() - Fixture("cut/old-style-cut.jpg").size());
  const Decoded read(Read, OldStyleStrips(jpeg, lost));
  ASSERT_FALSE(read.aborted);
  TKvBitmap expected({32, 32}, kv24RGB);
  ReadNetpbm(FixturePath("tiff/cut/old-style.ppm")).CopyRectTo(expected, 0, 0, 0, 0, 32, 16);
  ReadNetpbm(FixturePath("tiff/cut/old-style-cut.ppm")).CopyRectTo(expected, 0, 0, 0, 16, 32, 16);
  EXPECT_TRUE(SameColors(read.bitmap, expected, 1));
}

TEST(TiffReader, RefusesCountlessStripsThatShareCostlyJpegData) {
  Bytes jpeg = JpegOf(TestPicture({1, 1}));
  // Makes the data 1 MiB long, though its picture is a single pixel. If each strip reads all of
  // it, 10 strips cost 10 MiB, but 10000 cost nearly 10 GiB, from a file not much larger than 1
  // MiB.
  jpeg.resize(1 << 20);
  const auto aborts = [&](int strips) {
    // With one row to a strip there are as many strips as rows, and all of them start at the same
    // byte. The byte counts are left out.
    const std::vector<uint32_t> offsets(strips, kHeaderSize);
    const Tags tags = {{259, {7}}, {262, {6}}, {277, {3}}, {278, {1}}, {273, offsets}, {279, {}}};
    return Decoded(Read, MakeFile({1, strips}, jpeg, tags)).aborted;
  };
  EXPECT_FALSE(aborts(10));
  EXPECT_TRUE(aborts(10000));
}

TEST(TiffReader, SendsPlanarColorsThroughTheColorHook) {
  const Bytes file =
      MakeFile({1, 1}, Bytes{10, 20, 30},
               {{262, {2}}, {277, {3}}, {284, {2}}, {273, {8, 9, 10}}, {279, {1, 1, 1}}});
  ColorConvertHook = [](ConstByteSpan in, TKvColorLayout from, ByteSpan out, TKvColorLayout to,
                        int count, TIOParamsVals* params) {
    DefaultColorConvert(in, from, out, to, count, params);
    InvertBytes(out);
  };
  const Decoded read(Read, file);
  // The hook is global, so the default has to return before other tests run.
  ColorConvertHook = DefaultColorConvert;
  EXPECT_EQ(read.bitmap.GetPixelRGB(0, 0), MakeRGBPixel(245, 235, 225));
}

TEST(TiffReader, ReadsTagsAtAnyPlaceInAStream) {
  // The offsets in a TIFF file count from its own header, so the reader has to add the position at
  // which the stream stood, here 301.
  TMemoryStream stream(ByteWriter().Zeros(301).Append(Fixture("tagged.tif")).Release());
  stream.SetPosition(301);
  TKvBitmap bitmap;
  TIOParamsVals params;
  params.TiffAdjustOrientation = true;
  LocalProgress progress;
  EXPECT_EQ(DecodeTIFF(stream, bitmap, params, progress, false), 1);

  EXPECT_EQ(bitmap.GetSize(), (Size{47, 61}));
  EXPECT_FALSE(params.TiffLittleEndian);
  EXPECT_EQ((Point{params.DpiX, params.DpiY}), (Point{182, 127}));
  EXPECT_EQ((Point{params.TiffPageNumber, params.TiffPageCount}), (Point{2, 5}));
  EXPECT_EQ(params.TiffImageDescription, "Described");
  EXPECT_EQ(params.ExifXPTitle, WideString(u"Title"));
  EXPECT_EQ(params.ExifExposureBiasValue, -1.5);
  EXPECT_TRUE(std::ranges::equal(params.ExifISOSpeedRatings.Values(), std::array{200}));
  EXPECT_EQ(params.ExifUserComment, "Commented");
  EXPECT_FALSE(params.ExifWhiteBalance.Present());
  // A missing tag still has a value to read, so only Present() tells it from a stored one.
  EXPECT_EQ(params.ExifWhiteBalance, -1);
  EXPECT_EQ(params.GpsVersionID, "2.3.0.0");
  // Degrees, minutes and seconds: 48 and 30 / 60 make 48.5 degrees.
  EXPECT_TRUE(std::ranges::equal(params.GpsLatitude.Values(), std::array{48.0, 30.0, 0.0}));
  EXPECT_FALSE(params.GpsDestLatitudeRef.Present());
  EXPECT_EQ(params.GpsDestLongitudeRef, "W");
  EXPECT_GT(params.IptcInfo.Count(), 0);
  EXPECT_NE(params.XmpInfo.find("Rating"), std::string::npos);
}

TEST(TiffReader, ChoosesPagesAndSubImages) {
  const auto page = [](int index) {
    return DecodeOptions{.setUp = [=](TIOParamsVals& params) { params.SetImageIndex(index); }};
  };
  const Decoded second(Read, Fixture("pages.tif"), page(1));
  EXPECT_EQ(second.params.ImageCount, 3);
  EXPECT_TRUE(SameColors(second.bitmap, ReadNetpbm(FixturePath("tiff/gray.pgm"))));
  // Indices start at 0, so 3 is the first one past the three pages. That is no failure: the bitmap
  // just stays empty.
  const Decoded beyond(Read, Fixture("pages.tif"), page(3));
  EXPECT_TRUE(!beyond.aborted && beyond.bitmap.IsEmpty());

  // A whole file as the data of another keeps its directory where it was.
  const Bytes inner = MakeFile({2, 1}, Bytes{5, 6});
  // The inner file gives up its header, because the outer one takes up the same 8 bytes in front
  // of the data. The offsets inside it therefore still hold, and its first link can serve as that
  // of the sub-image.
  const Bytes outer = MakeFile({1, 1}, std::span(inner).subspan(kHeaderSize),
                               {{kTagSubIfds, {Load<uint32_t>(&inner[kFirstLinkOffset])}}});
  const Decoded sub(Read, outer, {.setUp = [](TIOParamsVals& params) { params.TiffSubIndex = 0; }});
  EXPECT_EQ(sub.bitmap.GetSize(), (Size{2, 1}));
}

TEST(TiffReader, EndsACycleOfDirectories) {
  Bytes file = Fixture("pages.tif");
  ByteReader reader(file);
  const std::vector<ChainItem> chain = WalkChain(reader, 0, ReadHeader(reader)->firstOffset);
  // Links the last directory back to the first, so a walk that does not remember where it has been
  // would never end.
  Store<uint32_t>(&file[chain.back().linkPosition], chain[0].offset);
  TKvMemStream stream(file);
  EXPECT_EQ(TIFFPageCount(stream), 3);
}

TEST(TiffDetection, TellsPicturesFromCameraRawData) {
  const Bytes data(4, 1);
  // The third and fourth files differ only in their width: with the same tags, 199 pixels count as
  // raw data and 200 do not. The last one is a bare header whose link points to the end of the
  // file.
  const struct {
    Bytes file;
    bool tiff, raw;
  } kCases[] = {
      {Fixture("tagged.tif"), true, false},
      {Fixture("tagged.exif"), false, false},
      {MakeFile({199, 2}, data, {{kTagSubIfds, {8}}, {kTagTiffEpStandardId, {1}}}), true, true},
      {MakeFile({200, 2}, data, {{kTagSubIfds, {8}}, {kTagTiffEpStandardId, {1}}}), true, false},
      {ByteWriter().Text("II").U16(42).U32(8).Release(), false, false},
  };
  for (const auto& test : kCases) {
    TKvMemStream stream(test.file);
    EXPECT_EQ(DetectTIFF(stream), test.tiff);
    EXPECT_EQ(DetectTIFFRaw(stream), test.raw);
    // Detection must give the stream back where it found it, since the next check and any decoder
    // start from there.
    EXPECT_EQ(stream.Position(), 0);
    // Raw data passes DetectTIFF as well, so the general detection has to rule it out before it
    // answers iifTIFF.
    EXPECT_EQ(DetectStreamFormat(stream) == iifTIFF, test.tiff && !test.raw);
  }
}

TEST(TiffInTheEngine, LoadsFilesAndStreamsWithHeaders) {
  const WideString pages = WideName(FixturePath("tiff/pages.tif"));
  EXPECT_EQ(GetFileImageCount(pages), 3);
  TImageIO source;
  source.Params.SetImageIndex(2);
  EXPECT_EQ(source.LoadFromFileTIFF(pages), 3);

  TMemoryStream stream;
  // Headers let several images follow one another in a stream. Both sides have to set this, or the
  // loader would take the header for image data.
  source.StreamHeaders = true;
  for (int copy = 0; copy < 2; ++copy) source.SaveToStreamTIFF(stream);
  stream.SetPosition(0);
  for (int copy = 0; copy < 2; ++copy) {
    TImageIO dest;
    dest.StreamHeaders = true;
    dest.LoadFromStream(stream);
    ASSERT_FALSE(dest.Aborting);
    EXPECT_TRUE(SameColors(*dest.KvBitmap(), ReadNetpbm(FixturePath("tiff/picture.ppm"))));
  }
  // The second load must end exactly where its image does, with nothing left over.
  EXPECT_EQ(stream.Remaining(), 0);
}

}  // namespace
}  // namespace kovra::tiff
