#include <gtest/gtest.h>

#include "support/fax_strips.h"
#include "support/posix/libtiff_rows.h"

namespace kovra {
namespace {

constexpr int kStrips = 1500;

// libtiff reads the generated strips as the rows that their codes were chosen for, so these are an
// independent decoder's rows too.
TEST(FaxLibtiff, ReadsTheGeneratedStrips) {
  int rows = 0;
  for (const GeneratedFax& fax : GeneratedFaxes(kStrips)) {
    SCOPED_TRACE(Describe(fax.strip));
    FaxStrip strip = fax.strip;
    // libtiff looks a little beyond the last row of modified Huffman, and misses it at the end.
    if (strip.coding == FaxCoding::kModifiedHuffman) strip.data.push_back(0);
    const LibtiffRows decoded = ReadWithLibtiff(TiffOfFaxStrip(strip));
    ASSERT_EQ(decoded.cleanRows, strip.height);
    for (int y = 0; y < strip.height; ++y) ASSERT_EQ(decoded.rows[y], fax.rows[y]) << "row " << y;
    rows += strip.height;
  }
  EXPECT_GT(rows, 20'000);
}

}  // namespace
}  // namespace kovra
