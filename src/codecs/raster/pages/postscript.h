// Writes PostScript Level 2 documents with one picture on each page.
#pragma once

#include "model/params.h"
#include "model/progress.h"

namespace kovra {

struct TPSWriterState {
  int64_t PagesCountPos = 0;  // Of the header line that counts the pages.
  int64_t EndPos = 0;         // Where the next page or the trailer goes.
  int PageCount = 0;
};

// These two raise EWriteError, while a page that fails sets the abort flag.
TPSWriterState PSBeginDocument(TStream& stream, const TIOParamsVals& params);
void PSEndDocument(const TPSWriterState& state, TStream& stream);
void PSAddPage(TPSWriterState& state, TStream& stream, const TKvBitmap& bitmap,
               TIOParamsVals& params, TKvProgressRecord& progress);

void EncodePS(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
              TKvProgressRecord& progress);

}  // namespace kovra
