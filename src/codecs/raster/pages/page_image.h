// The picture of a page, coded for the filters that PostScript and PDF have in common.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "model/rgb_rows.h"

namespace kovra {

enum class PageFilter : uint8_t { kNone, kRunLength, kGroup4, kGroup3, kJpeg, kLzw };

// A bitmap as 1-bit or as red, green and blue samples. Failures raise EBadData or EAbort.
class PageImage {
 public:
  // Notes the sample layout in the parameters.
  PageImage(const TKvBitmap& bitmap, TIOParamsVals& params, TKvProgressRecord& progress);

  bool IsBilevel() const { return bitmap_->GetPixelFormat() == kv1g; }
  Size GetSize() const { return bitmap_->GetSize(); }
  int Components(PageFilter filter) const;
  Size FittedTo(Size paper) const;

  // The visitor may change the row, which is a copy.
  void ForEachRow(const std::function<void(ByteSpan)>& visit) const;

  // The fax filters are for 1-bit pictures, and JPEG is for the others.
  Bytes Encode(PageFilter filter) const;

 private:
  void WriteFax(TStream& stream, PageFilter filter) const;
  void WriteLzw(TStream& stream) const;
  void WriteJpeg(TStream& stream) const;

  BitmapAs bitmap_;
  TIOParamsVals& params_;
  TKvProgressRecord& progress_;
};

}  // namespace kovra
