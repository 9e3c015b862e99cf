// Writes PDF documents with one picture on each page.
#pragma once

#include "model/params.h"
#include "model/pdf_objects.h"
#include "model/progress.h"

namespace kovra {

// A document that is still being collected in memory.
struct TPDFWriterState {
  PdfObjectList Objects;  // Owns all that the other fields point to.
  PdfPageList Pages;
  TKvPDFDictionaryObject* Resources = nullptr;
  TKvPDFDictionaryObject* Images = nullptr;  // By name, within the resources.
};

TPDFWriterState PDFNewDocument();

// Failure sets the abort flag.
void PDFAddImage(TPDFWriterState& document, const TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress);

// Raises EWriteError.
void PDFEndDocument(TPDFWriterState document, TStream& stream, const TIOParamsVals& params);

void EncodePDF(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

}  // namespace kovra
