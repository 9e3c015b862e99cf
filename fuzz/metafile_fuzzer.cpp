// The headers and the chain of records; what the records draw is the system's business.
#include "codecs/raster/metafile.h"
#include "model/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  TKvMemStream stream({data, size});
  DetectWMF(stream);
  AbortOnBadData(LocalProgress(), [&] { const TMetafile metafile(stream); });
  return 0;
}
