/*
 * Hands the same input to the ICC, IPTC, annotation, APP13 and maker note code in turn. All of
 * them work on one set of parameters, and the IPTC data and annotations are also saved again after
 * loading.
 */
#include "codecs/lib/jpeg/markers.h"
#include "codecs/raster/imaging_annotations.h"
#include "model/params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  const ConstByteSpan input(data, size);
  TIOParamsVals params;

  TKvMemStream stream(input);
  ReadJpegICC(stream, params);
  params.GetDefaultICC().LoadFromBuffer(input);

  params.IptcInfo.LoadFromBuffer(input);
  params.IptcInfo.SaveToBuffer(IptcFraming::kResourceHeader);

  LoadFromStandardBuffer(params.GetImagingAnnot(), input);
  SaveToStandardBuffer(params.GetImagingAnnot());

  // Cut to what one marker may hold, so that longer inputs still get here.
  params.JpegMarkers.AddMarker(kMarkerApp13,
                               input.first(std::min(input.size(), kMaxMarkerPayload)));
  UpdateAPP13Resolution(params);

  params.ExifMakerNote.Data.assign(input.begin(), input.end());
  params.ExifMakerNote.ReadTagTable();
  return 0;
}
