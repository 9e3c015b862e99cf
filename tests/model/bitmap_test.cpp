/*
 * Exercises TKvBitmap over its kinds of storage (memory, temporary file and platform bitmap),
 * along with conversion, alpha, resizing, thresholds and the raw record format. Most checks build
 * a small picture, run one operation and compare either with the same operation on another storage
 * or with levels worked out by hand. GrayRow and Levels turn a one-row bitmap into a list of
 * numbers and back. Some tests change global settings such as TempDirectory and
 * DefaultFileThreshold and reset them, because later tests share them.
 */
#include "model/bitmap.h"

#include <gmock/gmock.h>

#include <climits>
#include <functional>

#include "model/byte_writer.h"
#include "model/settings.h"
#include "model/signatures.h"
#include "model/threshold.h"
#include "model/work_budget.h"
#include "platform/exceptions.h"
#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

TKvBitmap GrayRow(std::initializer_list<uint8_t> levels) {
  TKvBitmap bitmap({static_cast<int>(levels.size()), 1}, kv8g);
  std::ranges::copy(levels, bitmap.GetScanline(0));
  return bitmap;
}

Bytes Levels(const TKvBitmap& bitmap) {
  Bytes levels;
  // Green stands for the gray level, since the three channels of a gray pixel are equal. A bilevel
  // pixel reads as 0 or 255.
  for (int x = 0; x < bitmap.GetWidth(); ++x) levels.push_back(bitmap.GetPixelRGB(x, 0).Green);
  return levels;
}

TEST(Bitmap, EveryStorageGivesTheSamePixels) {
  // Several operations reach past the 13 x 9 picture or overlap their own source, where clipping
  // and the order of copying could differ between storages.
  const std::pair<const char*, std::function<void(TKvBitmap&)>> kOperations[] = {
      {"to 1 bit", [](TKvBitmap& b) { b.SetPixelFormat(kv1g); }},
      {"to palette", [](TKvBitmap& b) { b.SetPixelFormat(kv8p); }},
      {"to gray", [](TKvBitmap& b) { b.SetPixelFormat(kv8g); }},
      {"to 32 bits", [](TKvBitmap& b) { b.SetPixelFormat(kv32RGB); }},
      {"fill", [](TKvBitmap& b) { b.FillRect(-5, 2, 9, 99, 0x2080FF); }},
      {"resize", [](TKvBitmap& b) { b.Resize(20, 6, 77, 9, Placement::kCenter, Placement::kEnd); }},
      {"move", [](TKvBitmap& b) { b.MoveRegion(1, 1, 8, 5, 7, -1, 0); }},
      {"copy onto itself", [](TKvBitmap& b) { b.CopyRectTo(b, 0, 0, 3, 2, 9, 9); }},
      {"assign",
       [](TKvBitmap& b) {
         b.Assign(TestPicture({5, 4}, kv8p, kvFile));
       }},
      {"merge alpha", [](TKvBitmap& b) { b.RemoveAlphaChannel(true, 0x336699); }},
      {"relocate",
       [](TKvBitmap& b) { b.SetLocation(b.GetLocation() == kvFile ? kvMemory : kvFile); }},
  };
  for (const auto& [name, operation] : kOperations) {
    for (const TKvPixelFormat format : kAllPixelFormats) {
      // The reference runs the same operation in the default storage, so this test shows that the
      // storages agree, not that the result is right.
      TKvBitmap expected = TestPicture({13, 9}, format);
      AddTestAlpha(expected);
      operation(expected);
      for (const TKvLocation location : {kvFile, kvTBitmap}) {
        // Not every storage can hold every format. Such pairs are skipped here because the bitmap
        // would come out in another format or fail.
        if (!BitmapIn(location).CanHold(format)) continue;
        SCOPED_TRACE(name + (" " + testing::PrintToString(format)));
        TKvBitmap bitmap = TestPicture({13, 9}, format, location);
        ASSERT_EQ(bitmap.GetLocation(), location);
        AddTestAlpha(bitmap);
        operation(bitmap);
        EXPECT_TRUE(SameColors(bitmap, expected));
        EXPECT_TRUE(SameAlpha(bitmap, expected));
      }
    }
  }
}

TEST(Bitmap, ChoosesItsStorageBySize) {
  TKvBitmap bitmap;
  bitmap.FileThreshold = 1000;
  // A hundred pixels take about 300 bytes, below the threshold of 1000, while the 100 x 100
  // picture takes about 30,000 and goes to the file.
  ASSERT_TRUE(bitmap.Allocate(10, 10, kv24RGB));
  EXPECT_EQ(bitmap.GetLocation(), kvMemory);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.GetScanline(9)) % 32, 0u);
  ASSERT_TRUE(bitmap.Allocate(100, 100, kv24RGB));
  EXPECT_EQ(bitmap.GetLocation(), kvFile);

  // With no folder for the temporary file, allocation has to fall back to memory rather than fail.
  // The new width keeps the request from matching the storage already held.
  TempDirectory = "no/such/folder/";
  EXPECT_TRUE(bitmap.Allocate(101, 100, kv24RGB));
  TempDirectory.clear();
  EXPECT_EQ(bitmap.GetLocation(), kvMemory);
}

TEST(Bitmap, FileRowsFollowTheirAccessAndCanBeHeldTogether) {
  TKvBitmap bitmap = BitmapIn(kvFile);
  ASSERT_TRUE(bitmap.Allocate(1, 6, kv8g));
  // The pointer to row 0 must survive the mapping of row 5, as both are written afterwards. They
  // stay usable until ReleaseMappedRows.
  uint8_t* first = bitmap.MapRow(0);
  *bitmap.MapRow(5) = 50;
  *first = 10;
  bitmap.ReleaseMappedRows();
  {
    // The band covers rows 2 and 3 and is indexed by the row's number in the bitmap, not from 0.
    const RowBand band = bitmap.Band(2, 2);
    *band[2] = 20;
    *band[3] = 30;
  }
  bitmap.Access = TKvAccess::kRead;
  // With read access the write is dropped, so row 1 still reads 0 below.
  bitmap.SetPixel8(0, 1, 99);

  Bytes column;
  for (int y = 5; y >= 0; --y) column.push_back(bitmap.GetPixel8(0, y));
  EXPECT_THAT(column, ElementsAre(50, 0, 30, 20, 0, 10));
}

TEST(Bitmap, WhatCannotBeAllocatedFailsCleanly) {
  TKvBitmap bitmap = TestPicture({5, 4}, kv24RGB, kvTBitmap);
  EXPECT_THROW(bitmap.SetPixelFormat(kvCMYK), EBadData);
  EXPECT_THROW(bitmap.Resize(INT_MAX, INT_MAX, 0, 0, Placement::kEnd, Placement::kEnd),
               std::bad_alloc);
  // A conversion or resize that throws must leave the old picture whole.
  EXPECT_TRUE(SameColors(bitmap, TestPicture({5, 4})));

  // Allocate settles for 8-bit gray where the platform bitmap has no 16-bit gray. CMYK has no such
  // substitute, so that call returns false and leaves the bitmap empty.
  EXPECT_TRUE(bitmap.Allocate(2, 2, kv16g));
  EXPECT_EQ(bitmap.GetPixelFormat(), kv8g);
  EXPECT_FALSE(bitmap.Allocate(2, 2, kvCMYK));
  EXPECT_TRUE(bitmap.IsEmpty());
  // One row would need INT_MAX * 6 bytes, which does not fit in 32 bits.
  EXPECT_FALSE(TKvBitmap().Allocate(INT_MAX, 2, kvRGB48));
}

TEST(Bitmap, AnAttachedPlatformBitmapStaysTheStorage) {
  TBitmap platform({4, 2}, pf24bit);
  TKvBitmap bitmap;
  bitmap.AttachVclBitmap(&platform, true);
  bitmap.TakePixels(TestPicture({6, 5}, kv24RGB, kvTBitmap));
  bitmap.SetPixelFormat(kv1g);
  EXPECT_EQ(platform.GetSize(), (Size{6, 5}));
  EXPECT_EQ(platform.PixelFormat(), pf1bit);

  // The platform bitmap is replaced behind the wrapper's back. The wrapper has to report the new
  // state, with rows of 3 * 4 = 12 bytes, rather than remembered values.
  platform = TBitmap({3, 3}, pf32bit);
  EXPECT_EQ(bitmap.GetPixelFormat(), kv32RGB);
  EXPECT_EQ(bitmap.GetRowLen(), 12);
}

TEST(Bitmap, TakesAPlatformBitmapsRowsWhereItKeepsOneToo) {
  for (const TKvLocation location : {kvTBitmap, kvMemory}) {
    TBitmap drawn({3, 2}, pf24bit);
    // Byte 4 is the green byte of pixel 1, as pixels are stored blue, green, red: 1 * 3 + 1 = 4.
    drawn.ScanLine(1)[4] = 7;
    const uint8_t* rows = drawn.ScanLine(0).data();
    TKvBitmap bitmap = TestPicture({5, 5}, kv24RGB, location);
    bitmap.GetAlphaChannel()->Fill(0);
    bitmap.TakeVclBitmap(std::move(drawn));

    EXPECT_EQ(bitmap.GetSize(), (Size{3, 2}));
    EXPECT_EQ(bitmap.GetPixelFormat(), kv24RGB);
    EXPECT_EQ(bitmap.GetPixelRGB(1, 1), MakeRGBPixel(0, 7, 0));
    EXPECT_EQ(bitmap.AlphaChannel(), nullptr);
    // Equal addresses show that the rows were taken over without a copy. That is expected only if
    // the bitmap already keeps its pixels in a platform bitmap.
    EXPECT_EQ(bitmap.GetScanline(0) == rows, location == kvTBitmap);
  }
  // Other layouts are copied as they always were.
  TBitmap paletted({2, 1}, pf8bit);
  TKvBitmap bitmap({1, 1}, kv24RGB, kvTBitmap);
  bitmap.TakeVclBitmap(std::move(paletted));
  EXPECT_EQ(bitmap.GetPixelFormat(), kv8p);
}

TEST(Bitmap, EveryConversionKeepsThePictureAndItsAlpha) {
  for (const TKvPixelFormat from : kAllPixelFormats) {
    for (const TKvPixelFormat to : kAllPixelFormats) {
      SCOPED_TRACE(testing::PrintToString(std::pair(from, to)));
      TKvBitmap bitmap = TestPicture({13, 9}, from);
      // The colors are saved before the conversion, so the comparison includes only the loss of
      // the step from `from` to `to`.
      const TKvBitmap colors = bitmap.ConvertedCopy(kv24RGB);
      const TKvBitmap* alpha = bitmap.GetAlphaChannel();
      bitmap.SetPixelFormat(to);
      EXPECT_EQ(bitmap.GetPixelFormat(), to);
      EXPECT_EQ(bitmap.AlphaChannel(), alpha);

      // A paletted pixel has one channel but still carries color, so it is compared in color.
      const bool gray = PixelFormatChannels(to) == 1 && to != kv8p;
      const TKvBitmap expected = colors.ConvertedCopy(to == kv1g ? kv1g : gray ? kv8g : kv24RGB);
      EXPECT_LT(MeanDifference(bitmap, expected), to == kvCIELab ? 7 : 1.5);
    }
  }
}

TEST(Bitmap, ConversionsGiveTheirWorkedNumbers) {
  TKvBitmap red({1, 1}, kv24RGB);
  red.Fill(0x0000FF);
  // The three depths do not scale into one another: 53 / 255 is about 0.208 and 13893 / 65535
  // about 0.212, against 0.2126 in floating point. Deriving one from another would change these
  // results.
  EXPECT_EQ(red.ConvertedCopy(kv8g).GetPixel8(0, 0), 53);
  EXPECT_EQ(red.ConvertedCopy(kv16g).GetPixel16(0, 0), 13893);
  EXPECT_FLOAT_EQ(red.ConvertedCopy(kv32f).GetPixel32F(0, 0), 0.2126f);

  TKvBitmap deep({1, 1}, kv32f);
  deep.Fill(0.999);
  // 0.999 * 255 = 254.7 is cut to 254, not rounded to 255.
  EXPECT_EQ(deep.ConvertedCopy(kv8g).GetPixel8(0, 0), 254);
  EXPECT_EQ(deep.ConvertedCopy(kvRGB48).ConvertedCopy(kv16g).GetPixel16(0, 0), 65469);

  TBitmap highColor({1, 1}, pf16bit);
  std::ranges::fill(highColor.ScanLine(0), 0xFF);
  red.CopyFromVclBitmap(highColor);
  // Full channels of 5, 6 and 5 bits are only shifted up: 31 << 3 = 248 and 63 << 2 = 252. The low
  // bits stay zero.
  EXPECT_EQ(red.GetPixel24(0, 0), MakeRGBPixel(248, 252, 248));
}

TEST(Bitmap, MergesItsAlphaOverABackground) {
  TKvBitmap bitmap = GrayRow({0, 0, 0}).ConvertedCopy(kv24RGB);
  // A new alpha channel is opaque and marked Full. The first value set below 255 has to clear that
  // mark.
  EXPECT_TRUE(bitmap.GetAlphaChannel()->Full);
  bitmap.SetAlphaValue(0, 0, 0);
  bitmap.SetAlphaValue(1, 0, 128);
  EXPECT_FALSE(bitmap.GetAlphaChannel()->Full);
  bitmap.RemoveAlphaChannel(true, clWhite);
  // Black over white leaves 255 - alpha: 255 for 0, 127 for 128, and 0 for the untouched third
  // pixel.
  EXPECT_THAT(Levels(bitmap), ElementsAre(255, 127, 0));
}

TEST(Bitmap, ResizePlacesTheOldContent) {
  const struct {
    int width;
    Placement placement;
    Bytes expected;
  } kCases[] = {{2, Placement::kStart, {1, 2}},
                {2, Placement::kCenter, {2, 3}},
                {2, Placement::kEnd, {4, 5}},
                {8, Placement::kCenter, {9, 1, 2, 3, 4, 5, 9, 9}},
                {7, Placement::kEnd, {9, 9, 1, 2, 3, 4, 5}}};
  for (const auto& c : kCases) {
    TKvBitmap bitmap = GrayRow({1, 2, 3, 4, 5});
    bitmap.AttachAlphaChannel(GrayRow({1, 2, 3, 4, 5}));
    bitmap.Resize(c.width, 1, 9, 9, c.placement, Placement::kStart);
    EXPECT_EQ(Levels(bitmap), c.expected);
    EXPECT_EQ(Levels(*bitmap.AlphaChannel()), c.expected);
  }
}

TEST(Bitmap, CopiedRectanglesAreClipped) {
  const std::pair<int, Bytes> kCases[] = {
      {-2, {3, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 0, 0}}, {INT_MIN, {0, 0, 0}}};
  for (const auto& [destX, expected] : kCases) {
    TKvBitmap dest = GrayRow({0, 0, 0});
    // The width of INT_MAX and the target of INT_MIN would overflow if they were added or negated
    // as 32-bit numbers before clipping. At -2 the first two source pixels fall away, and the 3
    // lands at x = 0.
    GrayRow({1, 2, 3}).CopyRectTo(dest, 0, 0, destX, 0, INT_MAX, INT_MAX);
    EXPECT_EQ(Levels(dest), expected) << destX;
  }
}

TEST(Threshold, SplitsWhereItIsTold) {
  const struct {
    std::initializer_list<uint8_t> levels;
    int threshold;
    Bytes expected;
  } kCases[] = {{{127, 128}, 128, {0, 255}},
                {{10, 20, 90}, kMeanColorThreshold, {0, 0, 255}},
                {{0, 0, 0}, kMeanColorThreshold, {0, 0, 0}},
                {{10, 20, 200, 210}, kMaxEntropyThreshold, {0, 0, 255, 255}},
                {{0, 255}, kMaxEntropyThreshold, {0, 255}},
                {{7, 7}, kMaxEntropyThreshold, {255, 255}}};
  for (const auto& c : kCases) {
    const TKvBitmap source = GrayRow(c.levels);
    TKvBitmap bilevel(source.GetSize(), kv1g);
    TKvProgressRecord progress;
    ThresholdTo1Bit(source, bilevel, c.threshold, progress);
    EXPECT_EQ(Levels(bilevel), c.expected);
  }
}

TEST(Threshold, OrderedDitherLeavesOneDotOnWhite) {
  TKvBitmap bitmap({8, 8}, kv24RGB);
  bitmap.Fill(clWhite);
  bitmap.DitherMethod = TKvDitherMethod::kOrdered;
  bitmap.SetPixelFormat(kv1g);
  // The bits run from left to right starting at the highest, so 0xFE means that only the pixel at
  // x = 7 is black. With 64 pixels that leaves 63 white ones.
  EXPECT_EQ(bitmap.Row(0)[0], 0xFE);
  EXPECT_EQ(GrayHistogram(bitmap)[1], 63u);
}

// Three paletted pixels in two unpadded rows, with alpha.
Bytes RawRecord(int paletteLen = 2, int width = 3, int format = 2, int rowAlign = 8) {
  ByteWriter record;
  record.Text(kRawBitmapSignature).U32(0).U32(paletteLen).Append(Bytes{1, 2, 3, 4, 5, 6});
  // The alignment is given in bits, so 8 means rows without padding. The alpha rows further down
  // are padded to four bytes regardless.
  record.U32(width).U32(2).U8(format).U8(0).U32(16).F64(0.25).F64(0.75).Zeros(21).U32(rowAlign);
  record.Append(Bytes{0, 1, 0, 1, 0, 0}).U8(1).Append(Bytes{9, 8, 7, 0, 6, 5, 4, 0}).U8(0);
  return record.Release();
}

TEST(RawRecord, LoadsWithItsOwnAlignmentOrNotAtAll) {
  TKvBitmap bitmap = BitmapIn(kvTBitmap);
  ASSERT_TRUE(bitmap.LoadRaw(RawRecord()));
  // Pixel (0, 1) has index 1, the second palette entry.
  EXPECT_EQ(bitmap.GetPixelRGB(0, 1), (TRGBPixel{4, 5, 6}));
  EXPECT_EQ(bitmap.GetAlphaValue(2, 1), 4);
  EXPECT_EQ(bitmap.DisplayMax, 0.75);

  Bytes cut = RawRecord();
  cut.pop_back();
  // Each record breaks one thing: the last byte, the palette length, the width, the format number
  // or the alignment.
  for (const Bytes& bad :
       {cut, RawRecord(257), RawRecord(2, INT_MAX), RawRecord(2, 3, 11), RawRecord(2, 3, 2, 0)}) {
    EXPECT_FALSE(bitmap.LoadRaw(bad));
  }
}

}  // namespace
}  // namespace kovra

namespace kovra {
namespace {

// Each row of the temporary file is fetched on its own, so a bitmap of millions of short rows
// there is charged for them all before the first is written.
TEST(Bitmap, RowsInTheFileAreChargedBeforeAnyIsFetched) {
  // Tells whether a bitmap of this size gets its place in the file within a fresh budget. Running
  // over budget gives false, as does ending up in another storage.
  const auto fileStored = [](Size size) {
    WorkBudget budget;
    const BudgetScope scope(budget);
    DefaultFileThreshold = 1 << 20;
    try {
      const TKvBitmap bitmap(size, kv24RGB, kvFile);
      // The threshold is global and outlives this call, so the return and the catch both set it to
      // -1.
      DefaultFileThreshold = -1;
      return bitmap.GetLocation() == kvFile;
    } catch (const EOverBudget&) {
      DefaultFileThreshold = -1;
      return false;
    }
  };
  // These pictures are only a few pixels wide, so the sheer number of rows has to use up the
  // budget.
  EXPECT_FALSE(fileStored({4, 167'772'043}));
  EXPECT_FALSE(fileStored({1, 167'772'043}));
  // Larger rows make up for their number: 4000 x 3000 pixels are 36 MB in 3000 rows, and the next
  // size is about 404 MB in 13,200. Ordinary large pictures like these must still pass.
  EXPECT_TRUE(fileStored({4000, 3000}));
  EXPECT_TRUE(fileStored({10'200, 13'200}));
}

}  // namespace
}  // namespace kovra
