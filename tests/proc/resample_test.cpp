/*
 * Checks resampling with each filter against hand-worked rows, against fixtures compared with
 * ImageMagick, and for agreement between formats and storages. Resampled scales a copy and Strip
 * lays the same levels out as a row or a column, so one table serves both directions. Further
 * tests cover the work budget, bilevel sources, projections and alpha, and the last ones go
 * through TImageProc to check how sizes and placement are worked out.
 */
#include "proc/resample.h"

#include <random>

#include "model/bit_rows.h"
#include "model/work_budget.h"
#include "proc/image_proc.h"
#include "support/images.h"
#include "support/paths.h"

namespace kovra {
namespace {

// The tests cast the numbers from 0 up to this one to TResampleFilter, so it has to grow with that
// type.
constexpr int kFilterCount = 14;

// The destination starts in the format of the source, but resampling may replace it: a projection
// gives a bilevel image.
TKvBitmap Resampled(const TKvBitmap& source, Size size, TResampleFilter filter) {
  TKvBitmap dest(size, source.GetPixelFormat(), kvMemory);
  TKvProgressRecord progress;
  ResampleFiltered(source, dest, filter, progress);
  return dest;
}

// One row or one column of gray.
TKvBitmap Strip(const Bytes& levels, bool upright, TKvPixelFormat format) {
  const int count = static_cast<int>(levels.size());
  TKvBitmap strip(upright ? Size{1, count} : Size{count, 1}, kv8g);
  for (int i = 0; i < count; ++i) strip.SetPixel8(upright ? 0 : i, upright ? i : 0, levels[i]);
  return strip.ConvertedCopy(format);
}

// Cuts the margin from all four sides; the bitmap must be larger than twice the margin in both
// directions.
TKvBitmap Interior(const TKvBitmap& bitmap, int margin) {
  TKvBitmap part({bitmap.GetWidth() - 2 * margin, bitmap.GetHeight() - 2 * margin}, kv24RGB);
  bitmap.CopyRectTo(part, margin, margin, 0, 0, part.GetWidth(), part.GetHeight());
  return part;
}

TEST(Resample, GivesTheWorkedValuesInBothDirections) {
  // Six levels go to four and to nine. rfNone takes the pixel at i * 6 / 4, rounded down: 0, 1, 3
  // and 4 give 10, 250, 0, 90. rfNearest differs when shrinking: its third value, 45, is the mean
  // of 0 and 90.
  const struct {
    TResampleFilter filter;
    Bytes smaller, larger;
  } cases[] = {
      {rfNone, {10, 250, 0, 90}, {10, 10, 250, 250, 250, 0, 90, 90, 31}},
      {rfTriangle, {116, 218, 65, 44}, {10, 160, 250, 250, 125, 11, 67, 67, 31}},
      {rfHermite, {108, 234, 51, 43}, {10, 174, 250, 250, 125, 3, 75, 71, 31}},
      {rfBell, {140, 194, 71, 46}, {70, 158, 242, 232, 125, 35, 62, 66, 38}},
      {rfBSpline, {154, 180, 80, 47}, {90, 154, 232, 221, 126, 49, 58, 62, 40}},
      {rfLanczos3, {115, 229, 50, 48}, {10, 136, 255, 255, 107, 0, 62, 88, 31}},
      {rfMitchell, {126, 214, 60, 44}, {36, 155, 255, 249, 121, 13, 65, 71, 34}},
      {rfNearest, {10, 250, 45, 31}, {10, 250, 250, 250, 250, 0, 90, 90, 31}},
      {rfLinear, {116, 218, 65, 44}, {10, 160, 250, 250, 125, 11, 67, 67, 31}},
      {rfFastLinear, {130, 166, 45, 90}, {10, 169, 250, 250, 84, 29, 90, 51, 31}},
      {rfBilinear, {90, 250, 30, 50}, {170, 250, 250, 83, 15, 90, 50, 31, 31}},
      {rfBicubic, {90, 250, 30, 50}, {170, 252, 250, 70, 0, 90, 57, 26, 31}},
  };
  for (const auto& c : cases) {
    for (const TKvPixelFormat format : {kv8g, kv24RGB, kv32RGB}) {
      for (const bool upright : {false, true}) {
        const TKvBitmap source = Strip({10, 250, 250, 0, 90, 31}, upright, format);
        for (const Bytes& levels : {c.smaller, c.larger}) {
          const TKvBitmap expected = Strip(levels, upright, format);
          EXPECT_TRUE(SameColors(Resampled(source, expected.GetSize(), c.filter), expected))
              << "filter " << static_cast<int>(c.filter) << " to " << levels.size();
        }
      }
    }
  }
}

TEST(Resample, KernelFiltersAgreeWithImageMagick) {
  const std::pair<TResampleFilter, std::string> filters[] = {
      {rfTriangle, "Triangle"}, {rfHermite, "Hermite"},  {rfBell, "Quadratic"},
      {rfBSpline, "Spline"},    {rfLanczos3, "Lanczos"}, {rfMitchell, "Mitchell"},
      {rfNearest, "Box"}};
  const auto read = [](const std::string& name) {
    return ReadNetpbm(FixturePath("resample/" + name + ".ppm"));
  };
  for (const auto& [filter, name] : filters) {
    for (const bool grows : {true, false}) {
      const TKvBitmap expected = read(name + (grows ? "-larger" : "-smaller"));
      // The size comes from the fixture, so the pictures always match in dimensions and only the
      // levels are compared.
      const TKvBitmap actual =
          Resampled(read(grows ? "rose" : "rose-shaved"), expected.GetSize(), filter);
      const int margin = grows ? 9 : 3;  // The two treat the edges differently.
      // Overshoot is cut after the first pass, and they begin in different directions.
      const int tolerance = filter == rfLanczos3 ? 10 : 3;
      EXPECT_TRUE(SameColors(Interior(actual, margin), Interior(expected, margin), tolerance))
          << name;
    }
  }
}

TEST(Resample, EveryFormatFilterAndStorageGivesTheScaledPicture) {
  std::mt19937 random(1);
  const auto size = [&] { return Size{1 + int(random() % 23), 1 + int(random() % 17)}; };
  TKvProgressRecord progress;
  for (const TKvPixelFormat format : kAllPixelFormats) {
    for (int number = 0; number < kFilterCount; ++number) {
      SCOPED_TRACE(testing::PrintToString(format) + ", filter " + std::to_string(number));
      const auto filter = static_cast<TResampleFilter>(number);
      const TKvBitmap picture = TestPicture(size(), format);
      const TKvBitmap expected = Resampled(picture, size(), filter);

      TKvBitmap inFile = BitmapIn(kvFile);
      // Source and destination both lie in file storage here, while the expected picture was made
      // in memory.
      inFile.AllocateFresh(expected.GetSize(), format);
      ResampleFiltered(TestPicture(picture.GetSize(), format, kvFile), inFile, filter, progress);
      EXPECT_TRUE(SameColors(inFile, expected));

      // Projections give black and white only, so the next check on a coloured dot does not apply
      // to them.
      if (IsProjection(filter)) continue;
      // Enlarging a single pixel must give an even area with any of the other filters, which holds
      // only if the weights add up to one and the edges are handled.
      const TKvBitmap dot = Resampled(picture, {1, 1}, rfNone);
      EXPECT_TRUE(SameColors(Resampled(dot, {7, 5}, filter), Resampled(dot, {7, 5}, rfNone)));
    }
  }
}

TEST(Resample, AllDepthsAndChannelCountsMixAlike) {
  const TKvBitmap picture = TestPicture({61, 47});
  for (const TResampleFilter filter : {rfMitchell, rfFastLinear, rfBilinear, rfBicubic}) {
    // Each size shrinks one side of the 61 by 47 picture and enlarges the other, so both cases
    // meet in one call.
    for (const Size size : {Size{19, 80}, Size{100, 13}}) {
      const TKvBitmap expected = Resampled(picture, size, filter);
      EXPECT_TRUE(SameColors(Resampled(picture.ConvertedCopy(kv32RGB), size, filter), expected));
      // Channels of 16 bits are rounded at another point, so small differences are allowed here,
      // but none between 24 and 32 bits.
      EXPECT_TRUE(SameColors(Resampled(picture.ConvertedCopy(kvRGB48), size, filter), expected, 3));
    }
  }
}

TEST(Resample, WhiteStaysWhiteAtAwkwardAndExtremeScales) {
  // Weights that add up to slightly less than one would turn white into 254. Odd ratios provoke
  // rounding, and with 9000 pixels shrunk to 2 thousands of tiny weights are summed.
  for (const auto& [from, to] : {std::pair<Size, Size>{{7, 11}, {23, 29}},
                                 {{23, 29}, {7, 11}},
                                 {{9000, 2}, {2, 3}},
                                 {{2, 9000}, {3, 2}}}) {
    TKvBitmap white(from, kv24RGB);
    white.Fill(clWhite);
    for (const TResampleFilter filter : {rfBSpline, rfFastLinear, rfBilinear, rfBicubic}) {
      EXPECT_TRUE(SameColors(Resampled(white, to, filter), Resampled(white, to, rfNone)))
          << static_cast<int>(filter) << " from width " << from.width;
    }
  }
}

TEST(Resample, ChargesTheCallBeforeItRuns) {
  // A column shown as a row: few pixels either way, but a box of a whole side for each of them.
  const TKvBitmap column({1, 3000}, kv24RGB);
  const TKvBitmap bits({1, 3000}, kv1g);
  for (const TResampleFilter filter :
       {rfNone, rfTriangle, rfFastLinear, rfBicubic, rfProjectBW, rfLanczos3}) {
    for (const TKvBitmap* source : {&column, &bits}) {
      // A new budget for each source, because the call below uses it up. The scope puts the budget
      // in force until the end of the block.
      WorkBudget budget(1'000'000, kPeakSlackBytes);
      const BudgetScope call(budget);
      TKvBitmap dest({3000, 1}, kv24RGB);
      LocalProgress progress;
      EXPECT_THROW(ResampleFiltered(*source, dest, filter, progress), EOverBudget)
          << static_cast<int>(filter);
      EXPECT_TRUE(budget.Spent());
    }
    // The same amount is ample for a small result from the same column, so the refusals above come
    // from the shape of the job.
    WorkBudget budget(1'000'000, kPeakSlackBytes);
    const BudgetScope call(budget);
    EXPECT_NO_THROW(Resampled(column, {3, 40}, filter)) << static_cast<int>(filter);
  }
}

TEST(Resample, BitsBecomeGray) {
  const TKvBitmap bits = Strip({0, 255, 0, 0, 255, 255}, false, kv1g);
  // Positions advance by 2 / 3 of a pixel. The second value lies two thirds of the way from 0 to
  // 255 and gives 169, so bits are mixed as gray and not merely copied.
  EXPECT_TRUE(SameColors(Resampled(bits, {9, 1}, rfFastLinear),
                         Strip({0, 169, 170, 0, 0, 84, 255, 255, 255}, false, kv8g)));

  TKvBitmap board({16, 16}, kv1g);
  // A chessboard, with a bit set where x + y is odd. At half size the triangle filter comes out
  // near middle gray, while the bicubic one gives 255 * 4 / 9 = 113.
  for (int y = 0; y < 16; ++y) PackRowBits(board.Row(y), 16, [&](int x) { return (x + y) % 2; });
  EXPECT_NEAR(Resampled(board, {8, 8}, rfTriangle).GetPixel24(3, 3).Green, 128, 4);
  EXPECT_EQ(Resampled(board, {8, 8}, rfBicubic).GetPixel24(3, 3), GrayPixel(255 * 4 / 9));
}

TEST(Resample, ProjectionsKeepThinLines) {
  for (const TKvPixelFormat format : {kv1g, kv8g, kv24RGB}) {
    for (const bool upright : {false, true}) {
      const Size size = upright ? Size{1, 3} : Size{3, 1};
      // One lit pixel among twelve must survive as a full white pixel among three, where averaging
      // would fade it to dark gray. The next strip does the same for one dark pixel among nine.
      const TKvBitmap white = Strip({0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}, upright, format);
      const TKvBitmap black = Strip({255, 0, 255, 255, 255, 255, 255, 255, 255}, upright, format);
      EXPECT_TRUE(
          SameColors(Resampled(white, size, rfProjectWB), Strip({0, 0, 255}, upright, kv1g)));
      EXPECT_TRUE(
          SameColors(Resampled(black, size, rfProjectBW), Strip({255, 0, 255}, upright, kv1g)));
      // The result is bilevel even when the source was gray or colour.
      EXPECT_EQ(Resampled(black, size, rfProjectBW).GetPixelFormat(), kv1g);
    }
  }
}

TEST(Resample, ScalesTheAlphaChannelAndHidesTransparentColors) {
  TKvBitmap source = Strip({255, 0}, false, kv24RGB);
  source.SetAlphaValue(0, 0, 0);
  TKvBitmap dest({3, 1}, kv24RGB);
  std::vector<int> reports;
  TKvProgressRecord progress{[&](void*, int percent) { reports.push_back(percent); }};
  ResampleBitmap(source, dest, rfTriangle, progress);

  // These are the values that the triangle filter gives for 128 and 0, so the white of the fully
  // transparent pixel does not reach the result at full strength.
  EXPECT_TRUE(SameColors(dest, Strip({128, 64, 0}, false, kv8g)));
  EXPECT_TRUE(SameColors(*dest.AlphaChannel(), Strip({0, 127, 255}, false, kv8g)));
  EXPECT_FALSE(dest.AlphaChannel()->Full);
  // Four reports that rise by 22 and stop short of 100.
  EXPECT_EQ(reports, (std::vector{22, 44, 66, 88}));
}

TEST(ImageProcResample, WorksOutTheSidesThatAreLeftOpen) {
  // A side of -1 follows the other in proportion: height 10 gives 10 * 40 / 20 = 20. Zero keeps
  // the old side, and other negative numbers lose their sign. Width 1 would give half a row, so
  // the height is raised to 1. With both sides at -1 the size stays and there is one finish event
  // less.
  const struct {
    int width, height;
    Size expected;
    int finishes;
  } cases[] = {{-1, 10, {20, 10}, 2},
               {10, -1, {10, 5}, 2},
               {0, -7, {40, 7}, 2},
               {1, -1, {1, 1}, 2},
               {-1, -1, {40, 20}, 1}};
  for (const auto& c : cases) {
    TKvBitmap image = TestPicture({40, 20}, kv8p, kvTBitmap);
    const TKvBitmap expected = Resampled(image, c.expected, rfNone);
    TImageProc proc;
    proc.AttachBitmap(&image);
    int finishes = 0;
    proc.OnFinishWork = [&](void*) { ++finishes; };
    proc.Resample(c.width, c.height, rfNone);

    EXPECT_TRUE(SameColors(image, expected));
    EXPECT_EQ(finishes, c.finishes);
    // The caption holds the arguments as they were passed, not the sides worked out from them.
    EXPECT_EQ(proc.GetUndoCaption(0),
              "Resample " + std::to_string(c.width) + "," + std::to_string(c.height));
  }
}

TEST(ImageProcResample, ImageResizePlacesThePictureOnTheBackground) {
  TKvBitmap image = TestPicture({4, 4});
  AddTestAlpha(image);
  const TRGBPixel corner = image.GetPixel24(0, 0);
  TImageProc proc;
  proc.AttachBitmap(&image);
  proc.SetBackground(0x0000FF);
  proc.ImageResize(8, 10, Placement::kCenter, Placement::kEnd);

  // Centred across, (8 - 4) / 2 = 2, and at the end downwards, 10 - 4 = 6, so the old corner moves
  // to (2, 6).
  EXPECT_EQ(image.GetPixel24(2, 6), corner);
  // The colour value has red in its lowest byte, so 0x0000FF fills the added area with red, and
  // its alpha is opaque.
  EXPECT_EQ(image.GetPixel24(7, 0), MakeRGBPixel(255, 0, 0));
  EXPECT_EQ(image.GetAlphaValue(7, 0), 255);
}

}  // namespace
}  // namespace kovra
