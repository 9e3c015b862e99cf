/*
 * Develops camera files that are built in memory and compares the result with a known colour
 * chart. ChartFile turns the chart into sensor values, Developed runs the decoder, and ShowsChart
 * samples the middle of each patch, so it works at any output size. Further tests cover options,
 * progress, refusals, metadata and previews. The last ones skip the file and fill a SensorImage
 * directly, to reach interpolation, colour conversion and the turning of diagonal sensors.
 */
#include "codecs/lib/raw/camera_raw.h"

#include <cmath>

#include "codecs/lib/raw/develop.h"
#include "codecs/lib/raw/identify.h"
#include "io/file_formats.h"
#include "io/image_io.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/raw_builder.h"

namespace kovra::raw {
namespace {

using Light = std::array<double, 3>;

constexpr int kPatch = 16;
constexpr Size kChartSize{4 * kPatch, 2 * kPatch};
constexpr Light kChart[] = {{1, 1, 1},       {0.7, 0.1, 0.1}, {0.1, 0.6, 0.1}, {0.1, 0.1, 0.7},
                            {0.2, 0.2, 0.2}, {0.1, 0.6, 0.6}, {0.6, 0.1, 0.6}, {0.8, 0.7, 0.1}};

// Takes sensor coordinates within the 64 by 32 chart: (20, 17) is in column 1 of row 1, so it
// gives patch 5.
Light ChartAt(int x, int y) { return kChart[y / kPatch * 4 + x / kPatch]; }

// The chart as a Minolta camera sees it, under a light that needs these multipliers.
Bytes ChartFile(Light multipliers = {1.42, 1, 1.25}, std::vector<TiffTag> mainTags = {}) {
  RawBuilder file = CameraTiff("MINOLTA", "DiMAGE 7", kChartSize, {}, std::move(mainTags));
  for (int i = 0; i < kChartSize.Area(); ++i) {
    const int x = i % kChartSize.width, y = i / kChartSize.width;
    // Gives 0 for red, 1 for both greens and 2 for blue, in the order red, green over green, blue.
    const int color = x % 2 + y % 2;
    // Dividing by the multiplier undoes the white balance in advance: white gives 2113 in red,
    // 3000 in green and 2400 in blue. Each sample takes two bytes.
    file.Words(kSensorOffset + 2 * i, {Round(3000 * ChartAt(x, y)[color] / multipliers[color])});
  }
  return file.bytes;
}

// White is fully exposed, and the gamma bends the length of each colour but not its direction.
testing::AssertionResult ShowsChart(const TKvBitmap& bitmap, double gamma = 0.6) {
  if (bitmap.IsEmpty()) return testing::AssertionFailure() << "no image";
  for (int i = 0; i < 8; ++i) {
    const Light light = kChart[i];
    // White has the length of the root of 3 and so a gain of 255. The 0.2 gray has a gain of 485
    // at gamma 0.6 and comes out as 97; at gamma 1 it would be 51.
    const double gain =
        255 * std::pow(std::hypot(light[0], light[1], light[2]) / std::sqrt(3), gamma - 1);
    // The middle of patch i as a fraction of the image, so cropped and half-size results can be
    // checked as well.
    const TRGBPixel pixel = bitmap.GetPixelRGB((2 * (i % 4) + 1) * bitmap.GetWidth() / 8,
                                               (2 * (i / 4) + 1) * bitmap.GetHeight() / 4);
    if (std::hypot(pixel.Red - gain * light[0], pixel.Green - gain * light[1],
                   pixel.Blue - gain * light[2]) > 3) {
      return testing::AssertionFailure()
             << "patch " << i << " is " << testing::PrintToString(pixel);
    }
  }
  return testing::AssertionSuccess();
}

TKvBitmap Developed(ConstByteSpan file, const ParamsSetUp& setUp = {}) {
  return Decoded(DecodeCameraRaw, file, {.setUp = setUp}).bitmap;
}

TEST(CameraRaw, ShowsAColorChartToTheHost) {
  WriteFileBytes(ScratchPath("chart.mrw"), ChartFile());
  const TKvBitmap chart = HostRead(ScratchPath("chart.mrw"));
  // The developed image is two pixels smaller than the sensor each way.
  EXPECT_EQ(chart.GetSize(), (Size{62, 30}));
  EXPECT_TRUE(ShowsChart(chart));
  EXPECT_TRUE(ReadsAs(DecodeCameraRaw, ChartFile(), chart, 1));
}

TEST(CameraRaw, IsDetectedByTheEngineAndYieldsToAFormatThatTookItsExtension) {
  TKvBitmap bitmap;
  TImageIO engine;
  engine.AttachBitmap(&bitmap);
  TMemoryStream stream(ChartFile());
  engine.LoadFromStream(stream);
  EXPECT_TRUE(ShowsChart(bitmap));
  EXPECT_EQ(GetFormatDescription(engine.Params), "Camera RAW (CRW) (MINOLTA DiMAGE 7 )");

  // The table is shared by the whole process, so a copy is kept to undo the changes below.
  const std::list<TKvFileFormatEntry> table = FileFormatTable();
  const auto rival = static_cast<TKvImageFormat>(99);
  UnregisterFileFormat(iifCameraRAW);
  RegisterFileFormat(
      {.FileType = rival,
       .Extensions = "RAW",
       .ReadProc = [](TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&, bool) {}});
  // The rival's reader does nothing; that its type ends up in the parameters shows that the call
  // went to it.
  engine.LoadFromStreamCameraRAW(stream);
  UnregisterFileFormat(rival);
  // Removing and adding every row in turn restores the saved order too, and comes before the check
  // so that a failure leaves the table whole.
  for (const TKvFileFormatEntry& row : table) {
    UnregisterFileFormat(row.FileType);
    RegisterFileFormat(row);
  }
  EXPECT_EQ(engine.Params.FileType, rival);
}

TEST(CameraRaw, FollowsItsOptions) {
  const Bytes file = ChartFile();
  const TKvBitmap half = Developed(file, [](TIOParamsVals& p) { p.RawHalfSize = true; });
  // Half size makes one pixel of each 2 by 2 block and loses no border.
  EXPECT_EQ(half.GetSize(), (Size{32, 16}));
  EXPECT_TRUE(ShowsChart(half));
  EXPECT_TRUE(ShowsChart(Developed(file, [](TIOParamsVals& p) { p.RawGamma = 1; }), 1));
  EXPECT_TRUE(ShowsChart(Developed(file, [](TIOParamsVals& p) { p.RawFourColorRGB = true; })));

  // The tags hold the multipliers times 256: 512 is 2 for red and 384 is 1.5 for blue. By default
  // the decoder goes by the camera's usual 1.42 and 1.25, so the chart looks tinted.
  const Bytes tinted = ChartFile({2, 1, 1.5}, {{17, 512}, {18, 384}});
  EXPECT_FALSE(ShowsChart(Developed(tinted)));
  EXPECT_TRUE(ShowsChart(Developed(tinted, [](TIOParamsVals& p) { p.RawCameraWB = true; })));
  EXPECT_TRUE(ShowsChart(Developed(tinted, [](TIOParamsVals& p) {
    // The scales apply on top of the usual multipliers: 1.42 times 2 / 1.42 is the 2 that this
    // light needs.
    p.RawRedScale = 2 / 1.42;
    p.RawBlueScale = 1.5 / 1.25;
  })));

  // The chart as a whole is gray but for a little too little green and blue.
  const TRGBPixel gray =
      Developed(tinted, [](TIOParamsVals& p) { p.RawAutoWB = true; }).GetPixel24(8, 24);
  // Over the eight patches red adds up to 3.6, green and blue to 3.4 each. Evening out the sums
  // raises green and blue by 3.6 / 3.4, which shows in the gray patch at (8, 24).
  EXPECT_NEAR(gray.Green, gray.Red * 3.6 / 3.4, 2);
  EXPECT_NEAR(gray.Blue, gray.Red * 3.6 / 3.4, 2);

  const Decoded native(DecodeCameraRaw, file, {.native = true});
  EXPECT_EQ(std::pair(native.bitmap.GetPixelFormat(), native.params.BitsPerSample),
            std::pair(kvRGB48, 16));
}

TEST(CameraRaw, ReportsProgressAndStopsWhenAsked) {
  // The value 101 is never reached, so that round runs to the end and its last report is 100. The
  // other rounds must report nothing after the abort.
  for (const int stopAt : {20, 70, 101}) {
    TMemoryStream stream(ChartFile());
    TKvBitmap bitmap;
    TIOParamsVals params;
    LocalProgress progress;
    std::vector<int> reports;
    progress.ProgressHandler = [&](void*, int percent) {
      reports.push_back(percent);
      if (percent >= stopAt) progress.Abort();
    };
    DecodeCameraRaw(stream, bitmap, params, progress, false);
    EXPECT_TRUE(std::ranges::is_sorted(reports));
    EXPECT_EQ(reports.back(), std::min(stopAt, 100));
  }
}

TEST(CameraRaw, RefusesSensorsThatTheFileCannotHoldOrThatAreTooSmall) {
  for (const Size size : {Size{60000, 60000}, Size{2, 2}}) {
    // Both files are cut or padded to 5000 bytes, far too few for 3.6 billion samples but plenty
    // for four.
    const Bytes file = CameraTiff("MINOLTA", "DiMAGE 7", size).Resize(5000).bytes;
    EXPECT_TRUE(Decoded(DecodeCameraRaw, file).aborted);
  }
  EXPECT_TRUE(Decoded(DecodeCameraRaw, Bytes(5000)).aborted);
}

TEST(CameraRaw, GivesTheMetadataAndPreviewOfACameraWhoseSensorItCannotRead) {
  const Bytes file = CameraCiff("Canon EOS D60", {64, 32},
                                {{0x080B, {'v', '1'}},
                                 {0x102D, {5, 0}},
                                 {0x1810, {64, 0, 0, 0, 32, 0, 0, 0}},
                                 {0x2007, FlatJpeg({32, 16})},
                                 {0x2008, FlatJpeg({16, 8})}});
  // Without the thumbnail option there is no picture to give, so decoding aborts.
  EXPECT_TRUE(Decoded(DecodeCameraRaw, file).aborted);

  const Decoded read(DecodeCameraRaw, file,
                     {.setUp = [](TIOParamsVals& p) { p.RawUseExifThumbnail = true; }});
  EXPECT_FALSE(read.aborted);
  // The smaller of the two embedded JPEGs is taken as the thumbnail, while the width in the
  // parameters stays that of the camera's image.
  EXPECT_EQ(read.bitmap.GetSize(), (Size{16, 8}));
  EXPECT_EQ(*read.params.ExifMake + *read.params.ExifModel + *read.params.ExifSoftware,
            "CanonCanon EOS D60v1");
  EXPECT_EQ(std::pair(read.params.Width, *read.params.ExifPixelYDimension), std::pair(62, 32));
  EXPECT_EQ(read.params.ExifMakerNote.Entries(), (std::vector<TagTableEntry>{{1, 3, 2, 14}}));
}

TEST(CameraRaw, ConvertsTheCentimetresOfAnUnknownCameraOnce) {
  constexpr int kShort = 3, kRational = 5, kValueAt = 700;
  RawBuilder file;
  // A big-endian TIFF header leads to a directory of two entries at 8. The resolution is 2835 /
  // 100 = 28.35 per centimetre, with its unit, 3, in the second entry.
  file.Text(0, "MM").Words(2, {42}).Longs(4, {8}).Words(8, {2}).Longs(kValueAt, {2835, 100});
  file.Words(10, {282, kRational, 0, 1, 0, kValueAt}).Words(22, {296, kShort, 0, 1, 3, 0});
  const Decoded read(DecodeCameraRaw, file.bytes);
  EXPECT_TRUE(read.aborted);
  // 28.35 times 2.54 is 72; converting twice would give 183. The value must be there although
  // decoding aborted.
  EXPECT_EQ(read.params.DpiX, 72);
}

TEST(CameraRaw, TakesItsTonesFromThePreviewWhenAsked) {
  const Bytes preview = FlatJpeg({16, 8});
  RawBuilder file;
  // The length of the chart file is taken before the preview is appended, and so becomes the
  // preview's offset.
  const int64_t at = std::ssize(file.Put(0, ChartFile()).bytes);
  file.Put(at, preview).Longs(70, {700});
  file.Directory(700, {{259, 6}, {513, at}, {514, std::ssize(preview)}});
  const TKvBitmap matched =
      Developed(file.bytes, [](TIOParamsVals& p) { p.RawAutoAdjustColors = true; });
  // This pixel lies in the white patch, which is close to 255 without the option.
  EXPECT_EQ(matched.GetPixel24(8, 8), (TRGBPixel{128, 128, 128}));
}

// Develops a sensor of this camera that saw the same everywhere, and gives the middle pixel.
TRGBPixel DevelopedFlat(const char* make, const char* model, SensorPixel seen) {
  const Camera camera = Shrunk(CameraTiff(make, model, {64, 64}), {64, 64});
  SensorImage image(camera, false);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int c = RawColorAt(camera.filters, y, x);
      // Only the colour that the filter lets through at this place is set. Adding black and
      // dividing by the multiplier is the reverse of what developing does, so seen is the balanced
      // response.
      image.Row(y)[x][c] = ClampSample(image.black + Round(seen[c] / camera.multipliers[c]));
      // This loader has all colours at every pixel, so the whole value replaces the single sample,
      // with neither black nor multiplier applied.
      if (camera.loader == Loader::kFoveon) image.Row(y)[x] = seen;
    }
  }
  TKvBitmap bitmap;
  LocalProgress progress;
  Develop(std::move(image), camera, {.brightness = 0.5}, bitmap, progress);
  return bitmap.GetPixel24(32, 32);
}

TEST(CameraRaw, ConvertsTheColorsOfEveryKindOfSensor) {
  const struct {
    const char* make;
    const char* model;
    SensorPixel seen;
    TRGBPixel expected;
  } cases[] = {
      {"Canon", "PowerShot A50", {4000, 4000, 4000, 4000}, {127, 127, 127}},
      {"Canon", "PowerShot A50", {550, 2500, 550, 4050}, {0, 0, 221}},
      {"NIKON", "E950", {4000, 4000, 4000, 4000}, {127, 127, 127}},
      {"Kodak", "DC20", {4000, 2000, 2000, 0}, {0, 75, 207}},
      {"Kodak", "DCS620X", {4000, 4000, 0}, {0, 0, 221}},
      {"Kodak", "DCS760M", {4000}, {127, 127, 127}},
      {"SIGMA", "SD9", {1500, 1600, 1700}, {147, 73, 147}},
  };
  for (const auto& c : cases) {
    const TRGBPixel pixel = DevelopedFlat(c.make, c.model, c.seen);
    // The distance is taken over all three channels together, so one of them may be off by 3 only
    // if the others match.
    EXPECT_LE(std::hypot(pixel.Red - c.expected.Red, pixel.Green - c.expected.Green,
                         pixel.Blue - c.expected.Blue),
              3)
        << c.model << " gives " << testing::PrintToString(pixel);
  }
}

TEST(CameraRaw, InterpolatesARampExactly) {
  Camera camera{.size = {9, 6}};
  SeparateGreens(camera);
  EXPECT_EQ(camera.filters, 0xB4B4B4B4);
  SensorImage image(camera, false);
  // The mean of opposite neighbours on a slope equals the middle, so the result must be exact. The
  // largest value is 60835, close enough to 65535 to reveal sums kept in 16 bits.
  const auto ramp = [](int x, int y) { return static_cast<uint16_t>(60000 + 100 * x + 7 * y); };
  // The pixel is addressed by row and then column, while the ramp takes x first.
  for (int i = 0; i < 54; ++i) image.RawPixelAt(i / 9, i % 9) = ramp(i % 9, i / 9);
  RawInterpolate(image, camera);
  // The outermost pixels lack neighbours on one side and are left out. All four colours, the
  // second green included, must equal the ramp.
  for (int y = 1; y < 5; ++y) {
    for (int x = 1; x < 8; ++x) EXPECT_EQ(std::ranges::count(image.Row(y)[x], ramp(x, y)), 4);
  }
}

TEST(CameraRaw, TurnsADiamondUprightEvenWhenItsCornerIsBlack) {
  for (const int darkRows : {0, 3}) {
    const Camera camera{.size = {100, 99}, .filters = kGbrg};
    SensorImage image(camera, false);
    image.diamondTop = 63;
    for (int r = 0; r < 72; ++r) {
      for (int i = 0; i <= 63; ++i) {
        // Lays 72 rows of 64 samples out diagonally: x reaches 63 + 36 = 99 and y 63 + 35 = 98,
        // which just fit 100 by 99.
        const int x = i + (r + 1) / 2, y = 63 + r / 2 - i;
        const Light light = ChartAt(i, r * 32 / 72);
        // Skipped samples keep their initial value, so the top corner gives no hint of where the
        // diamond begins.
        if (y < darkRows) continue;
        image.RawPixelAt(y, x) = ClampSample(Round(9000 * light[RawColorAt(kGbrg, y, x)]));
      }
    }
    TKvBitmap bitmap;
    LocalProgress progress;
    Develop(std::move(image), camera, {}, bitmap, progress);
    // A step in i is as long as two steps in r, so 64 by 72 samples have the proportions of 128 by
    // 72.
    EXPECT_NEAR(bitmap.GetWidth(), 128, 4);
    EXPECT_NEAR(bitmap.GetHeight(), 72, 4);
    EXPECT_TRUE(ShowsChart(bitmap, 1));
  }
}

}  // namespace
}  // namespace kovra::raw
