// What our fax encoders write, read by independent decoders: libtiff for TIFF files, Ghostscript
// for PostScript and PDF pages.
#include "../../tiff/tiff_files.h"
#include "io/image_io.h"
#include "model/bit_rows.h"
#include "support/fax_strips.h"
#include "support/paths.h"
#include "support/posix/libtiff_rows.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

// Every run code of both colours on a page that libtiff coded, and rows of every kind that the
// generator makes.
std::vector<TKvBitmap> Pages() {
  std::vector<TKvBitmap> pages;
  pages.push_back(ReadNetpbm(FixturePath("strips/page.pgm")).ConvertedCopy(kv1g));
  // The fixed seed gives the same sequence in each run, so that a failure can be repeated.
  std::mt19937 random(3);
  // 2453 and 9 leave the last byte of a row partly used. In 5200 columns a run can exceed 2560 +
  // 63 = 2623 pixels, the most that one make-up code and its terminating code can express.
  for (const Size size : {Size{2453, 200}, Size{5200, 30}, Size{9, 40}}) {
    const FaxStrip shape{.width = size.width, .height = size.height};
    // Only the generated rows are used here. Their codes are left aside, since our own encoder has
    // to make new ones.
    const GeneratedFax fax = GenerateFax(random, shape, true);
    TKvBitmap& page = pages.emplace_back(size, kv1g, kvMemory);
    for (int y = 0; y < size.height; ++y) CopyBytes(page.Row(y), fax.rows[y]);
  }
  return pages;
}

TEST(FaxWritten, LibtiffReadsEveryCodingAndFillOrder) {
  using enum TiffCompressionKind;
  for (const TKvBitmap& page : Pages()) {
    for (const auto kind : {kHuffman, kGroup3, kGroup3TwoDimensional, kGroup4}) {
      for (const int order : {1, 2}) {
        SCOPED_TRACE(testing::Message() << page.GetWidth() << " wide, compression "
                                        << static_cast<int>(kind) << ", fill order " << order);
        const Encoded written(tiff::Write, page, [=](TIOParamsVals& params) {
          tiff::Compressed(kind, 1, 1)(params);
          // Set after the compression, so that nothing done there can replace it.
          params.TiffFillOrder = order;
        });
        const LibtiffRows read = ReadWithLibtiff(written.file);
        // This must hold before the loops below, which index a row of libtiff's for each row of
        // the page.
        ASSERT_EQ(read.cleanRows, page.GetHeight());
        for (int y = 0; y < page.GetHeight(); ++y) {
          for (int x = 0; x < page.GetWidth(); ++x) {
            // Compared by pixel and not by byte, because the spare bits at the end of a row mean
            // nothing: a row of 2453 pixels has three of them.
            ASSERT_EQ(GetRowBit(read.rows[y].data(), x), GetRowBit(page.GetScanline(y), x))
                << "row " << y << ", column " << x;
          }
        }
      }
    }
  }
}

// Each pixel of the image takes a point of the paper, and Ghostscript draws a point as a pixel.
TEST(FaxWritten, GhostscriptDrawsThePostScriptAndPdfPages) {
  const std::pair<PsCompressionKind, PdfCompressionKind> kCodings[] = {
      {PsCompressionKind::kGroup4, PdfCompressionKind::kGroup4},
      {PsCompressionKind::kGroup3TwoDimensional, PdfCompressionKind::kGroup3TwoDimensional}};
  for (const TKvBitmap& page : Pages()) {
    const Size size = page.GetSize();
    for (const auto& [ps, pdf] : kCodings) {
      for (const char* name : {"fax.ps", "fax.pdf"}) {
        SCOPED_TRACE(testing::Message() << name << ", " << size.width << " wide, compression "
                                        << static_cast<int>(ps));
        TImageIO io;
        io.KvBitmap()->Assign(page);
        io.Params.PsPaperWidth = io.Params.PdfPaperWidth = size.width;
        io.Params.PsPaperHeight = io.Params.PdfPaperHeight = size.height;
        io.Params.PsCompression = ps;
        io.Params.PdfCompression = pdf;
        const auto path = ScratchPath(name);
        io.SaveToFile(WideName(path));
        // A failed save ends the test here, before Ghostscript is given an incomplete file.
        ASSERT_FALSE(io.Aborting);
        // At 72 dots per inch a point is one pixel, and -g sets the size of the drawing to that of
        // the image. The picture goes to standard output, so -q has to keep messages out of it.
        const std::string drawn =
            RunTool("gs -q -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g" + std::to_string(size.width) +
                    "x" + std::to_string(size.height) + " -o - " + Quoted(path));
        EXPECT_TRUE(SameColors(ParseNetpbm(AsBytes(drawn)), page));
      }
    }
  }
}

}  // namespace
}  // namespace kovra
