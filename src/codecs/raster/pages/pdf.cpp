/*
 * Collects a PDF document as objects in memory and puts it into a stream in one go at the end. A
 * new document starts with a catalog and one resource dictionary that its pages share. Each added
 * picture is encoded, described by a dictionary and drawn by a small content stream on a page of
 * its own. The page tree and the information come last, so nothing reaches the stream before
 * PDFEndDocument. EncodePDF shows the order of calls for a single picture.
 */
#include "codecs/raster/pages/pdf.h"

#include "codecs/raster/pages/page_image.h"
#include "model/number_text.h"
#include "platform/date_time.h"

namespace kovra {
namespace {

using std::to_string;
using Array = TKvPDFArrayObject;
using Boolean = TKvPDFBooleanObject;
using Dictionary = TKvPDFDictionaryObject;
using Name = TKvPDFNameObject;
using Number = TKvPDFNumericObject;

// LZW and JPEG are taken as asked, while the other kinds work on 1-bit pictures only: a colour
// picture with Group 4 chosen is stored without a filter. JPEG for a 1-bit picture must not get
// here, so PDFAddImage replaces it beforehand.
PageFilter FilterFor(const PageImage& image, PdfCompressionKind kind) {
  if (kind == PdfCompressionKind::kLzw) return PageFilter::kLzw;
  if (kind == PdfCompressionKind::kJpeg) return PageFilter::kJpeg;
  if (!image.IsBilevel()) return PageFilter::kNone;
  switch (kind) {
    case PdfCompressionKind::kRunLength: return PageFilter::kRunLength;
    case PdfCompressionKind::kGroup4: return PageFilter::kGroup4;
    case PdfCompressionKind::kGroup3TwoDimensional: return PageFilter::kGroup3;
    default: return PageFilter::kNone;
  }
}

// These entries must agree with the way PageImage codes the fax data. A K of -1 means pure
// two-dimensional Group 4 coding, and a positive K means Group 3 with one- and two-dimensional
// lines mixed. As EndOfBlock is false, a reader expects no end mark and stops after Rows lines.
void DescribeFax(Dictionary& entries, Size size, PageFilter filter) {
  entries.Set<Name>("Filter", "CCITTFaxDecode");
  auto& fax = entries.Set<Dictionary>("DecodeParms");
  fax.Set<Number>("K", filter == PageFilter::kGroup4 ? -1 : 1);
  fax.Set<Boolean>("BlackIs1", true);
  fax.Set<Number>("Columns", size.width);
  fax.Set<Number>("Rows", size.height);
  fax.Set<Boolean>("EndOfLine", false);
  fax.Set<Boolean>("Uncompressed", true);
  fax.Set<Boolean>("EncodedByteAlign", false);
  fax.Set<Boolean>("EndOfBlock", false);
}

void DescribeImage(Dictionary& entries, const PageImage& image, PageFilter filter) {
  entries.Set<Name>("Type", "XObject");
  entries.Set<Name>("Subtype", "Image");
  entries.Set<Number>("Length", 0);
  switch (filter) {
    case PageFilter::kNone: break;
    case PageFilter::kRunLength: entries.Set<Array>("Filter").Add<Name>("RunLengthDecode"); break;
    case PageFilter::kGroup4:
    case PageFilter::kGroup3: DescribeFax(entries, image.GetSize(), filter); break;
    case PageFilter::kJpeg: entries.Set<Name>("Filter", "DCTDecode"); break;
    case PageFilter::kLzw: entries.Set<Name>("Filter", "LZWDecode"); break;
  }
  // Components takes the filter into account, so this has to be the filter that was given to
  // Encode.
  entries.Set<Name>("ColorSpace", image.Components(filter) == 1 ? "DeviceGray" : "DeviceRGB");
  entries.Set<Number>("BitsPerComponent", image.IsBilevel() ? 1 : 8);
  entries.Set<Number>("Width", image.GetSize().width);
  entries.Set<Number>("Height", image.GetSize().height);
}

// The picture goes into the top left corner.
void AddPage(TPDFWriterState& document, const TKvPDFObject& picture, Size fitted, Size paper) {
  // The pages share one dictionary of pictures, so the page number keeps the names apart. It is
  // worked out before the page is added, which makes the first one lm1.
  const std::string name = "lm" + to_string(document.Pages.size() + 1);
  document.Images->Set<TKvPDFRefObject>(name, picture.ObjectNumber);

  // A picture fills a unit square, which cm stretches to the fitted size and lifts, as PDF counts
  // upwards from the bottom edge. A height of 400 on paper 842 high is lifted by 442.
  const std::string drawing = "q\n" + to_string(fitted.width) + " 0 0 " + to_string(fitted.height) +
                              " 0 " + to_string(paper.height - fitted.height) + " cm\n/" + name +
                              " Do\nQ";
  auto& contents = AddPDFObject<TKvPDFStreamObject>(document.Objects);
  contents.Data.assign(drawing.begin(), drawing.end());

  auto mediaBox = std::make_unique<Array>();
  for (const int edge : {0, 0, paper.width, paper.height}) mediaBox->Add<Number>(edge);
  AddPDFPage(document.Objects, document.Pages, document.Resources, std::move(mediaBox),
             contents.ObjectNumber);
}

const Dictionary& AddInformation(PdfObjectList& objects, const TIOParamsVals& params) {
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"Title", params.PdfTitle},     {"Author", params.PdfAuthor},
      {"Subject", params.PdfSubject}, {"Keywords", params.PdfKeywords},
      {"Creator", params.PdfCreator}, {"Producer", params.PdfProducer}};
  auto& info = AddPDFObject<Dictionary>(objects);
  for (const auto& [key, text] : texts) {
    if (!text.empty()) info.Set<TKvPDFStringObject>(key, text);
  }
  const DateTimeParts now = LocalTime();
  std::string date = "D:" + to_string(now.year);
  for (const int part : {now.month, now.day, now.hour, now.minute, now.second}) {
    date += TwoDigits(part);
  }
  info.Set<TKvPDFStringObject>("CreationDate", date);
  return info;
}

}  // namespace

TPDFWriterState PDFNewDocument() {
  TPDFWriterState document;
  AddPDFCatalog(document.Objects);
  // The document keeps plain pointers to this dictionary and to the one for pictures inside it, so
  // both must keep their addresses while Objects grows and when the document is moved.
  document.Resources = &AddPDFObject<Dictionary>(document.Objects);
  auto& procedures = document.Resources->Set<Array>("ProcSet");
  procedures.Add<Name>("PDF");
  procedures.Add<Name>("ImageB");
  document.Images = &document.Resources->Set<Dictionary>("XObject");
  return document;
}

void PDFAddImage(TPDFWriterState& document, const TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    const PageImage image(bitmap, params, progress);
    if (image.IsBilevel() && params.PdfCompression == PdfCompressionKind::kJpeg) {
      params.PdfCompression = PdfCompressionKind::kGroup3TwoDimensional;
    }
    const Size paper{params.PdfPaperWidth, params.PdfPaperHeight};
    const Size fitted = image.FittedTo(paper);
    const PageFilter filter = FilterFor(image, params.PdfCompression);
    // Encoding can fail, so it comes before the first object is added; a failed picture then
    // leaves the document's objects and pages as they were.
    Bytes data = image.Encode(filter);

    auto& picture = AddPDFObject<TKvPDFStreamObject>(document.Objects);
    picture.Data = std::move(data);
    DescribeImage(picture.Dictionary, image, filter);
    AddPage(document, picture, fitted, paper);
  });
}

void PDFEndDocument(TPDFWriterState document, TStream& stream, const TIOParamsVals& params) {
  AddPDFPageTree(document.Objects, document.Pages);
  const Dictionary& info = AddInformation(document.Objects, params);
  // Taken before the header is written, so that places in the PDF can be counted from its own
  // start, which need not be the start of the stream.
  const int64_t origin = stream.Position();
  WritePDFHeader(stream);
  WritePDFObjects(stream, document.Objects, origin);
  WritePDFTrailer(stream, document.Objects, info, origin);
}

void EncodePDF(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    TPDFWriterState document = PDFNewDocument();
    PDFAddImage(document, bitmap, params, progress);
    if (!progress.Aborted()) PDFEndDocument(std::move(document), stream, params);
  });
}

}  // namespace kovra
