/*
 * Tests loading of headerless pixels, where the caller supplies all that a header would say. Size
 * and format come from the bitmap, which is allocated before the load, and the order of samples,
 * layout, row alignment and bytes to skip come from the engine's parameters. Readable letters
 * serve as samples, so the expected rows show where each byte went.
 */
#include "io/image_io.h"
#include "support/images.h"

namespace kovra {
namespace {

TEST(RawPixels, FillTheBitmapAsTheCallerDescribesThem) {
  using enum RawPixelsLayout;
  const struct {
    TKvPixelFormat format;
    RawPixelsFields fields;
    // In the second case "#" is skipped, and rows of six bytes are padded to 32 bits, which is
    // eight. The third has the same padding in every row of every plane.
    const char* data;
    const char* rows;  // Two pixels of the first row, then two of the second; null for a failure.
  } kCases[] = {{kv24RGB, {}, "rgbRGB123456", "bgrBGR321654"},
                {kv24RGB, {true, kInterleaved, 32, 1}, "#bgrBGR..123456..", "bgrBGR123456"},
                {kv24RGB, {false, kPlanar, 32}, "rR..14..gG..25..bB..36..", "bgrBGR321654"},
                {kvCMYK, {false, kPlanar}, "cC15mM26yY37kK48", "cmykCMYK12345678"},
                {kvRGB48, {true}, "b1g2r3B4G5R6", "r3g2b1R6G5B4------------"},
                {kv16g, {false, kPlanar}, "aAbBc", "aAbBc---"},
                {kvCIELab, {}, "rgbRGB123456", nullptr},
                {kv8g, {false, kInterleaved, 0}, "abcd", nullptr}};
  for (const auto& c : kCases) {
    TImageIO engine;
    TKvBitmap& bitmap = *engine.KvBitmap();
    bitmap.AllocateFresh({2, 2}, c.format);
    // The dashes show what the loader left alone. Data that ends early is no failure: "aAbBc"
    // fills one 16-bit gray row and a single byte of the next.
    for (const int y : {0, 1}) std::ranges::fill(bitmap.Row(y), '-');
    static_cast<RawPixelsFields&>(engine.Params) = c.fields;

    engine.LoadFromBuffer(AsBytes(c.data), iifRawPixels);
    ASSERT_EQ(engine.Aborting, c.rows == nullptr) << c.data;
    std::string rows;
    for (const int y : {0, 1}) rows += AsText(bitmap.Row(y).first(bitmap.UsedRowLen()));
    if (c.rows != nullptr) {
      EXPECT_EQ(rows, c.rows);
    }
  }
}

}  // namespace
}  // namespace kovra
