/*
 * Saves pictures as PostScript and PDF, renders them with Ghostscript and compares the pixels with
 * the source. Prepare sets the picture and the parameters of both formats, and Render turns a page
 * of the saved file back into a bitmap. The paper, the picture and the rendering share one size,
 * so pixels can be compared one to one without resampling. The last test covers the text forms of
 * an image, with base64 as the outside check.
 */
#include "codecs/raster/pages/pdf.h"
#include "codecs/raster/pages/postscript.h"
#include "io/image_io.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

// Must agree with -g203x61 in Render, where 72 dpi makes a point one pixel. The width is no
// multiple of 8: 203 = 25 * 8 + 3, so a 1-bit row ends within a byte.
constexpr Size kPaper{203, 61};

// One number goes to both formats, but their lists differ: JPEG is 3 for PostScript and 4 for PDF.
// A caller passes the number that suits the file it saves.
void Prepare(TImageIO& io, const TKvBitmap& picture, int compression) {
  io.KvBitmap()->Assign(picture);
  io.Params.PsPaperWidth = io.Params.PdfPaperWidth = kPaper.width;
  io.Params.PsPaperHeight = io.Params.PdfPaperHeight = kPaper.height;
  io.Params.PsCompression = static_cast<PsCompressionKind>(compression);
  io.Params.PdfCompression = static_cast<PdfCompressionKind>(compression);
  // Each of these characters would end a string, a comment line or a dictionary if written as it
  // is, and the rest would then be read as code.
  io.Params.PsTitle = io.Params.PdfTitle = "a)\rboom\nboom\fboom >> (\\";
  io.Params.JpegQuality = 100;
}

TKvBitmap Render(const std::filesystem::path& path, int page = 1) {
  if (path.extension() == ".pdf") RunTool("qpdf --check " + Quoted(path));
  const std::string pages = RunTool("gs -q -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g203x61 -o " +
                                    Quoted(ScratchPath("page%d.ppm")) + " " + Quoted(path));
  // With -q the tool prints nothing when it succeeds, so text here is an error or a warning.
  EXPECT_EQ(pages, "");
  return ParseNetpbm(
      AsBytes(RunTool("pamtopnm " + Quoted(ScratchPath("page" + std::to_string(page) + ".ppm")))));
}

TEST(PageFiles, EveryCompressionRendersToThePicture) {
  for (const auto& [name, count, jpeg] : {std::tuple{"a.ps", 4, 3}, {"a.pdf", 6, 4}}) {
    for (const TKvPixelFormat format : {kv1g, kv24RGB}) {
      for (int compression = 0; compression < count; ++compression) {
        const TKvBitmap picture = TestPicture(kPaper, format);
        TImageIO io;
        Prepare(io, picture, compression);
        io.SaveToFile(WideName(ScratchPath(name)));
        // JPEG may alter the 24-bit picture, but the 1-bit one must come back exactly under that
        // setting too.
        const bool lossy = format == kv24RGB && compression == jpeg;
        EXPECT_LE(MeanDifference(Render(ScratchPath(name)), picture), lossy ? 12 : 0)
            << name << " " << compression << " " << picture.GetBitCount();
      }
    }
  }
}

TEST(PageFiles, TheColorSpaceMatchesTheJpegData) {
  for (const auto& [name, jpeg] : {std::pair{"b.ps", 3}, {"b.pdf", 4}}) {
    for (const auto space : {JpegColorSpaceKind::kGray, JpegColorSpaceKind::kCmyk}) {
      const TKvBitmap picture = TestPicture(kPaper, kv8g);
      TImageIO io;
      Prepare(io, picture, jpeg);
      // The source is gray in both rounds. The color space named in the document has to follow the
      // JPEG data, or CMYK samples would be read as gray.
      io.Params.JpegColorSpace = space;
      io.SaveToFile(WideName(ScratchPath(name)));
      EXPECT_TRUE(SameColors(Render(ScratchPath(name)), picture, 3)) << name;
    }
  }
}

TEST(PageFiles, DocumentsTakeSeveralPages) {
  const TKvBitmap pictures[] = {TestPicture(kPaper), TestPicture(kPaper, kv1g)};
  TImageIO io;
  Prepare(io, pictures[0], 2);
  LocalProgress progress;
  TMemoryStream ps, pdf;
  // The PostScript writer sends output to its stream from the start, while PDFAddImage gets no
  // stream: the document gathers the pages, and PDFEndDocument takes it over and writes it. Both
  // need their end call before the memory is used.
  TPSWriterState state = PSBeginDocument(ps, io.Params);
  TPDFWriterState document = PDFNewDocument();
  for (const TKvBitmap& picture : pictures) {
    PSAddPage(state, ps, picture, io.Params, progress);
    PDFAddImage(document, picture, io.Params, progress);
  }
  PSEndDocument(state, ps);
  PDFEndDocument(std::move(document), pdf, io.Params);
  EXPECT_NE(AsText(ps.Memory()).find("%%Pages: 2     \r\n"), std::string_view::npos);
  WriteFileBytes(ScratchPath("c.ps"), ps.Memory());
  WriteFileBytes(ScratchPath("c.pdf"), pdf.Memory());
  for (const char* name : {"c.ps", "c.pdf"}) {
    for (const int page : {1, 2}) {
      EXPECT_TRUE(SameColors(Render(ScratchPath(name), page), pictures[page - 1])) << name;
    }
  }
}

TEST(PageFiles, AShortWriteAborts) {
  for (const TKvImageFormat type : {iifPS, iifPDF}) {
    TImageIO io;
    Prepare(io, TestPicture(kPaper), 0);
    // At three bytes a pixel the picture is 203 * 61 * 3 = 37,149 bytes, far beyond the 1000 given
    // here. The failure must show in Aborting, as an exception leaving SaveToStream would fail the
    // test.
    FullDiskStream disk(1000);
    io.SaveToStream(disk, type);
    EXPECT_TRUE(io.Aborting);
  }
}

TEST(TextFiles, HoldTheImage) {
  TImageIO io;
  io.KvBitmap()->Assign(TestPicture({3, 1}));
  int x = 0;
  for (const uint8_t level : {0, 128, 255}) io.KvBitmap()->SetPixel24(x++, 0, GrayPixel(level));
  const auto path = ScratchPath("image.txt");
  const auto text = [&](TKvTextFormat format) {
    io.SaveToText(WideName(path), iifBMP, format);
    return std::string(AsText(ReadFileBytes(path)));
  };
  EXPECT_EQ(text(TKvTextFormat::kCharacterPicture), "W+ \r\n");
  // 66 bytes are the 54 of the BMP headers and one row: three pixels take 9 bytes, padded to 12.
  EXPECT_TRUE(text(TKvTextFormat::kHexList).starts_with("\\\\ Size=66\r\n0x42,0x4D,"));
  const std::string array = text(TKvTextFormat::kByteArray);
  EXPECT_NE(array.find("_Size-1] of byte = (\r\n    $42,$4D,"), std::string::npos);
  // The white pixel's last byte, then the three bytes of padding.
  EXPECT_TRUE(array.ends_with("$FF,$00,$00,$00);\r\n"));

  TMemoryStream bmp;
  io.SaveToStreamBMP(bmp);
  text(TKvTextFormat::kBase64);
  // The -i lets base64 skip line breaks in the text.
  EXPECT_EQ(RunTool("base64 -di " + Quoted(path)), AsText(bmp.Memory()));
}

}  // namespace
}  // namespace kovra
