#include "support/fax_strips.h"

#include "../tiff/tiff_files.h"
#include "model/bit_rows.h"

namespace kovra {
namespace {

constexpr int kStrips = 1500;

// The first row and column where the bitmap differs from the rows, or none.
std::string FirstDifference(const TKvBitmap& bitmap, const std::vector<Bytes>& rows) {
  for (int y = 0; y < std::ssize(rows); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      if (GetRowBit(bitmap.GetScanline(y), x) != GetRowBit(rows[y].data(), x)) {
        return "row " + std::to_string(y) + ", column " + std::to_string(x);
      }
    }
  }
  return "none";
}

TEST(FaxStrips, DecodeAsTheirCodesSay) {
  int rows = 0;
  for (const GeneratedFax& fax : GeneratedFaxes(kStrips)) {
    const FaxStrip& strip = fax.strip;
    SCOPED_TRACE(Describe(strip));
    const Decoded decoded(tiff::Read, TiffOfFaxStrip(strip));
    ASSERT_FALSE(decoded.aborted);
    ASSERT_EQ(decoded.bitmap.GetSize(), (Size{strip.width, strip.height}));
    ASSERT_EQ(FirstDifference(decoded.bitmap, fax.rows), "none");
    // Nor does the decoder take any of these legal codes for damage.
    FaxDecoder decoder(strip.data, strip.width, strip.coding, strip.order, strip.alignedEndOfLine);
    Bytes row(fax.rows[0].size());
    for (int y = 0; y < strip.height; ++y) decoder.DecodeRow(row);
    EXPECT_FALSE(decoder.Damaged());
    rows += strip.height;
  }
  EXPECT_GT(rows, 20'000);
}

}  // namespace
}  // namespace kovra
