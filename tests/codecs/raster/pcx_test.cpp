/*
 * Reads PCX files from fixtures and from memory, checks written bytes, and does the same for DCX,
 * which keeps PCX pages behind a table of offsets. MakeFile builds a picture of two pixels with 2
 * bytes per line of each plane, and WithPalette puts 256 grays behind the data. DcxImageIndex
 * picks a page: reading brings it into range, while inserting out of range adds nothing. The
 * inserted pages differ in width, so a list of widths shows their order.
 */
#include "codecs/raster/pcx/pcx.h"

#include <gmock/gmock.h>

#include "codecs/raster/pcx/header.h"
#include "io/image_io.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("pcx/" + name)); }

// A file of 2 x 1 pixels.
Bytes MakeFile(int bits, int planes, const Bytes& data, std::vector<TRGBPixel> colors = {}) {
  ByteWriter file;
  WritePcxHeader(file, {.bits = bits,
                        .planes = planes,
                        .size = {2, 1},
                        .dpi = {0, 72},
                        .colors = std::move(colors),
                        .lineLen = 2});
  return file.Append(data).Release();
}

Bytes WithPalette(Bytes data, size_t padding = 0) {
  // Entry i is the gray 255 - i, so index 5 shows 250 and cannot be confused with the plain gray 5
  // of a file without a palette.
  for (int i = 0; i < 256; ++i) data.insert(data.end(), 3, static_cast<uint8_t>(255 - i));
  data.resize(data.size() + padding);
  return data;
}

TEST(Pcx, ReadsWhatOtherToolsWrite) {
  for (const std::string name :
       {"2.planes", "4.planes", "4.packed", "8.planes", "16.planes", "16.packed", "200.planes",
        "200.magick", "full.moved", "full.plain", "full.alpha"}) {
    const TKvBitmap expected = ParseNetpbm(Fixture(name.substr(0, name.find('.')) + ".ppm"));
    EXPECT_TRUE(ReadsAs(DecodePCX, Fixture(name + ".pcx"), expected)) << name;
  }
  EXPECT_TRUE(SurvivesTruncation(DecodePCX, Fixture("200.planes.pcx")));
}

TEST(Pcx, ReadsTheQuirksOfRealFiles) {
  // In the first case the data unpacks to 1, 2, 2, 3, 4: red gets 1, 2, green 2, 3, and blue just
  // the 4, so the right pixel's blue is 0. 0x40 holds indexes 0 and 1, and 0x1F holds 1 and 15 of
  // a default table. The last two cases have a palette without the mark 12 before it, and one with
  // the mark but 40 more bytes at the end.
  const struct {
    Bytes file;
    TRGBPixel left, right;
  } kCases[] = {// A run from the red line into the green one, and no data for the last blue sample.
                {MakeFile(8, 3, {1, 0xC2, 2, 3, 4}), MakeRGBPixel(1, 2, 4), MakeRGBPixel(2, 3, 0)},
                {MakeFile(1, 1, {0x40, 0}, {kWhite, kBlack}), kWhite, kBlack},
                {MakeFile(4, 1, {0x1F, 0}), MakeRGBPixel(0, 0, 170), kWhite},
                {MakeFile(8, 1, {5, 6}), GrayPixel(5), GrayPixel(6)},
                {MakeFile(8, 1, WithPalette({5, 6})), GrayPixel(250), GrayPixel(249)},
                {MakeFile(8, 1, WithPalette({5, 6, 12}, 40)), GrayPixel(250), GrayPixel(249)}};
  for (const auto& c : kCases) {
    const Decoded read(DecodePCX, c.file);
    ASSERT_FALSE(read.aborted) << &c - kCases;
    EXPECT_EQ(read.bitmap.GetPixelRGB(0, 0), c.left) << &c - kCases;
    EXPECT_EQ(read.bitmap.GetPixelRGB(1, 0), c.right) << &c - kCases;
    // The header states 0 by 72. With no usable x value the 72 is not taken either, and 300 stands
    // in.
    EXPECT_EQ(read.params.DpiY, 300);
  }
  // The first four have enough data, such as 2 planes x 2 bytes = 4, and fail for their bits and
  // planes. The last has one of the two bytes it needs.
  for (const Bytes& file :
       {MakeFile(8, 2, Bytes(4)), MakeFile(3, 1, Bytes(2)), MakeFile(4, 3, Bytes(6)),
        MakeFile(8, 0, Bytes(2)), MakeFile(8, 1, {5})})
    EXPECT_TRUE(Decoded(DecodePCX, file).aborted);
}

TEST(Pcx, WritesEveryImage) {
  TKvBitmap grays({3, 1}, kv8g);
  CopyBytes(grays.Row(0), Bytes{7, 7, 200});
  const Bytes file = Encoded(EncodePCX, grays, WithSamples(8, 1)).file;
  // The two sevens become a run, 0xC2 and 7. 200 needs a run of one, as bytes from 0xC0 up would
  // be taken for counts. The 0 pads the line of 3 to an even length, and 12 is the mark before the
  // palette.
  EXPECT_THAT(std::span(file).subspan(kPcxHeaderSize, 6), ElementsAre(0xC2, 7, 0xC1, 200, 0, 12));

  EXPECT_TRUE(StoresEveryPixelFormat(EncodePCX, DecodePCX));
  EXPECT_TRUE(AbortsOnFullDisk(EncodePCX, TestPicture({9, 5}), WithSamples(8, 1)));
  EXPECT_TRUE(StopsWhenAsked(EncodePCX, DecodePCX));
  EXPECT_TRUE(Encoded(EncodePCX, TKvBitmap({65535, 1}, kv1g)).aborted);
}

TEST(Pcx, AStreamHeaderTellsWhereThePaletteIs) {
  TImageIO io;
  io.LoadFromBuffer(Fixture("200.planes.pcx"));
  io.StreamHeaders = true;
  TMemoryStream stream;
  io.SaveToStreamPCX(stream);
  const int64_t end = stream.Position();
  // These bytes all look like the mark before a palette, so a search that ran on to the end of the
  // stream would go astray. Loading must also leave the position right behind the picture, for
  // whatever follows there.
  stream.WriteBuffer(Bytes(1000, kPcxPaletteMark));

  stream.SetPosition(0);
  io.LoadFromStream(stream);
  EXPECT_TRUE(SameColors(*io.KvBitmap(), ParseNetpbm(Fixture("200.ppm"))));
  EXPECT_EQ(stream.Position(), end);
}

TEST(Dcx, ReadsTheNearestPage) {
  for (const auto& [index, picture] : {std::pair{-1, "full"}, {1, "200"}, {7, "16"}}) {
    TImageIO io;
    io.Params.DcxImageIndex = index;
    io.LoadFromBuffer(Fixture("pages.dcx"));
    // Of the three pages, -1 gives the first and 7 the last, and the index really used is reported
    // back.
    EXPECT_EQ(io.Params.ImageIndex, std::clamp(index, 0, 2));
    EXPECT_TRUE(SameColors(*io.KvBitmap(), ParseNetpbm(Fixture(picture + std::string(".ppm")))));
  }
}

TEST(Dcx, InsertsPagesUntilItsTableIsFull) {
  const auto insert = [](TStream& stream, int index, int width) {
    TIOParamsVals params;
    params.DcxImageIndex = index;
    LocalProgress progress;
    EncodeDCXPage(stream, TestPicture({width, 2}), params, progress);
    return !progress.Aborted();
  };
  const auto widths = [](TStream& stream) {
    stream.SetPosition(0);
    std::vector<int> pages(DCXPageCount(stream));
    for (int page = 0; page < std::ssize(pages); ++page) {
      const Decoded read(DecodeDCXPage, stream.Memory(),
                         {.setUp = [=](TIOParamsVals& params) { params.SetImageIndex(page); }});
      EXPECT_TRUE(SameColors(read.bitmap, TestPicture({read.bitmap.GetWidth(), 2})));
      pages[page] = read.bitmap.GetWidth();
    }
    return pages;
  };
  TMemoryStream stream;
  // A page goes in before the one that has its index, and an index equal to the page count
  // appends. The widths run 3, then 1 3, then 1 3 4, then 1 2 3 4.
  ASSERT_TRUE(insert(stream, 0, 3) && insert(stream, 0, 1) && insert(stream, 2, 4) &&
              insert(stream, 1, 2));
  EXPECT_THAT(widths(stream), ElementsAre(1, 2, 3, 4));

  // An index below 0 or past the last page adds nothing.
  for (const int index : {-1, 5, INT_MIN}) {
    ASSERT_TRUE(insert(stream, index, 7)) << index;
    EXPECT_THAT(widths(stream), ElementsAre(1, 2, 3, 4)) << index;
  }

  ByteWriter table;
  // The first 4 bytes identify the format and come from a real file. Offsets other than 0 occupy
  // all 1024 slots; no pages lie behind them, as the count goes by the table alone.
  table.Append(stream.Memory().first(4));
  for (int page = 0; page < 1024; ++page) table.U32(8);
  TMemoryStream full(table.Release());
  EXPECT_EQ(DCXPageCount(full), 1024);
  EXPECT_FALSE(insert(full, 0, 1));
  // A plain PCX file has no page table to insert into.
  TMemoryStream other(Fixture("2.planes.pcx"));
  EXPECT_FALSE(insert(other, 0, 1));
}

}  // namespace
}  // namespace kovra
