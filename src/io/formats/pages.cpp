// How the engine writes PostScript and PDF, and closes a document that still awaits pages.
#include <utility>

#include "codecs/raster/pages/pdf.h"
#include "codecs/raster/pages/postscript.h"
#include "io/built_in_codec.h"
#include "io/image_io.h"

namespace kovra {

// With no detector and no reader, this format can only be saved, which agrees with its kWrite row
// in the format table.
constexpr BuiltInCodec kPsCodec{
    .type = iifPS,
    .write = PlainWrite<EncodePS>,
    .saveFormats = SaveFormats::kRgbOrBilevel,
};

constexpr BuiltInCodec kPdfCodec{
    .type = iifPDF,
    .write = PlainWrite<EncodePDF>,
    .saveFormats = SaveFormats::kRgbOrBilevel,
};

void TImageIO::ClosePSFile() {
  // The locals take over the document and its stream, so both are released on every way out, also
  // when one of them is missing or the ending fails.
  const auto state = std::move(PendingPS);
  const auto stream = std::move(PendingPSStream);
  if (!state || !stream) return;
  AbortOnBadData(NewProgressRecord(), [&] { PSEndDocument(*state, *stream); });
}

void TImageIO::ClosePDFFile() {
  const auto document = std::move(PendingPDF);
  const auto stream = std::move(PendingPDFStream);
  if (!document || !stream) return;
  // Unlike the PostScript ending, this one consumes the document and also takes the engine's
  // parameters.
  AbortOnBadData(NewProgressRecord(),
                 [&] { PDFEndDocument(std::move(*document), *stream, Params); });
}

}  // namespace kovra
