/*
 * Builds packed DIBs in memory and checks the colours that come out of the conversion to a
 * TKvBitmap. Dib writes the header and whatever follows it, while Frame passes the samples
 * separately from the header, as the YUV tests need. Expected YUV colours come from YUVToRGB
 * itself, whose own values the first test pins down.
 */
#include "proc/video_frame.h"

#include "model/byte_writer.h"
#include "platform/exceptions.h"
#include "support/images.h"

namespace kovra {
namespace {

Bytes Dib(Size size, int bitCount, uint32_t compression, const Bytes& rest = {}, int colors = 0) {
  ByteWriter dib;
  dib.U32(40).U32(size.width).U32(size.height).U16(1).U16(bitCount).U32(compression);
  return dib.Zeros(12).U32(colors).U32(0).Append(rest).Release();
}

// The bit count is 16 for every layout, so the four-character code alone has to select how the
// samples are read.
TKvBitmap Frame(std::string_view fourCC, Size size, const Bytes& bits) {
  TKvBitmap bitmap;
  CopyDIBToKvBitmap(Dib(size, 16, Load<uint32_t>(AsBytes(fourCC).data())), bitmap, bits);
  return bitmap;
}

TEST(VideoFrame, VideoLevelsBecomeColors) {
  EXPECT_EQ(YUVToRGB(16, 128, 128), GrayPixel(0));
  EXPECT_EQ(YUVToRGB(235, 128, 128), GrayPixel(255));
  EXPECT_EQ(YUVToRGB(81, 90, 240), MakeRGBPixel(254, 0, 0));
}

TEST(VideoFrame, EveryYuvLayoutFindsItsSamples) {
  // Each byte holds 100 + 3 times its offset; these are the offsets for one pixel of 8 x 4.
  const struct {
    const char* fourCC;
    Point pixel;
    int y, u, v;
  } cases[] = {
      {"I420", {3, 2}, 19, 37, 45}, {"YV12", {3, 2}, 19, 45, 37}, {"YVU9", {5, 3}, 29, 35, 33},
      {"YUY2", {3, 1}, 22, 21, 23}, {"UYVY", {3, 1}, 23, 20, 22}, {"cyuv", {3, 2}, 23, 20, 22},
      {"YVYU", {2, 0}, 4, 7, 5},    {"IYU1", {6, 1}, 22, 18, 21}, {"IYU2", {7, 0}, 22, 21, 23},
      {"Y41P", {5, 3}, 9, 4, 6},    {"Y211", {7, 1}, 14, 13, 15},
  };
  // The step of 3 keeps all 96 bytes distinct even after wrapping at 256, so a sample taken from a
  // wrong offset shows.
  const auto sample = [](int offset) { return static_cast<uint8_t>(100 + 3 * offset); };
  Bytes bits;
  for (int i = 0; i < 96; ++i) bits.push_back(sample(i));
  for (const auto& test : cases) {
    const TRGBPixel expected = YUVToRGB(sample(test.y), sample(test.u), sample(test.v));
    const auto [x, y] = test.pixel;
    EXPECT_EQ(Frame(test.fourCC, {8, 4}, bits).GetPixel24(x, y), expected) << test.fourCC;
    EXPECT_EQ(Frame(test.fourCC, {8, -4}, bits).GetPixel24(x, 3 - y), expected) << test.fourCC;
    // These 147 pixels need more than the 96 bytes given, yet the frame must keep its full size.
    EXPECT_EQ(Frame(test.fourCC, {21, 7}, bits).GetSize(), (Size{21, 7}));
  }
  // Read as the little-endian number 0xF8000245, the top five bits give Y = 31, the lowest six V =
  // 5 and the six above them U = 9.
  EXPECT_EQ(Frame("CLJR", {4, 1}, {0x45, 0x02, 0, 0xF8}).GetPixel24(3, 0), YUVToRGB(31, 9, 5));
}

TEST(VideoFrame, RgbLayoutsRunFromTheBottomRow) {
  const struct {
    Bytes dib;
    TRGBPixel lastPixel;
  } cases[] = {
      {Dib({2, 2}, 1, 0, {9, 9, 9, 0, 9, 9, 9, 0, 0x40, 0, 0, 0}), GrayPixel(255)},
      {Dib({2, 2}, 4, 0, {9, 9, 9, 0, 1, 2, 3, 0, 0x01, 0, 0, 0}, 2), {1, 2, 3}},
      {Dib({2, 2}, 8, 0, {1, 2, 3, 0, 200, 0, 0, 0}, 1), {1, 2, 3}},
      {Dib({2, 2}, 16, 0, {0, 0, 0xFF, 0x7F}), GrayPixel(248)},
      {Dib({2, 2}, 16, 3, {0, 0xF8, 0, 0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0xFE, 0xFF}),
       {240, 252, 248}},
      {Dib({2, 2}, 24, 0, {9, 9, 9, 1, 2, 3, 0, 0}), {1, 2, 3}},
      {Dib({2, 2}, 32, 0, {9, 9, 9, 9, 1, 2, 3, 4}), {1, 2, 3}},
  };
  for (const auto& test : cases) {
    TKvBitmap bitmap;
    // The conversion runs inside the macro's argument, so removing the trace would leave the
    // bitmap empty.
    SCOPED_TRACE(CopyDIBToKvBitmap(test.dib, bitmap));
    EXPECT_EQ(bitmap.GetPixelRGB(1, 1), test.lastPixel);
    // Data for the top row is absent or zero, and must come out black.
    EXPECT_EQ(bitmap.GetPixelRGB(1, 0), GrayPixel(0));
  }
  TKvBitmap bitmap;
  // The rows would take about 24 billion bytes, more than 32 bits can count.
  EXPECT_THROW(CopyDIBToKvBitmap(Dib({90'000, 90'000}, 24, 0), bitmap), EBadData);
}

}  // namespace
}  // namespace kovra
