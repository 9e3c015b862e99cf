// Loads any bytes as an export does, and saves what they gave in every format.
#include <cstdlib>

#include "io/image_holder.h"
#include "support/layers.h"
#include "support/reader.h"

namespace kovra {
namespace {

// Sixteen writers take their time, and the readers' own targets see the larger images.
constexpr int64_t kMostPixelsSaved = 256 * 256;

constexpr TKvImageFormat kWritten[] = {iifBMP,  iifPNG, iifJPEG, iifTIFF, iifGIF, iifPCX,
                                       iifDCX,  iifICO, iifTGA,  iifPXM,  iifJP2, iifJ2K,
                                       iifWBMP, iifPSD, iifPS,   iifPDF};

bool DeclaresTooMuch(ConstByteSpan input) {
  TKvMemStream stream(input);
  TImageIO engine;
  engine.ParamsFromStream(stream);
  return DeclaredBlockBytes(engine.Params) > kMostFuzzedBlockBytes;
}

// What was written without complaint must be readable, wherever there is a reader.
void RequireReadable(TStream& file, TKvImageFormat type) {
  if (type == iifPS || type == iifPDF) return;
  TImageIO engine;
  file.SetPosition(0);
  engine.LoadFromStreamFormat(file, type);
  if (engine.Aborting) std::abort();
}

void Convert(ConstByteSpan input) {
  if (DeclaresTooMuch(input)) return;
  for (const TKvImageFormat type : kWritten) {
    WorkBudget budget = FuzzedCallBudget();
    const BudgetScope call(budget);
    // A save may change the image and the parameters, so each starts from a load of its own.
    TImageHolder holder;
    TImageIO& engine = holder.GetIO();
    engine.LoadFromBuffer(input);
    const Size size = holder.GetKvBitmap()->GetSize();
    if (engine.Aborting || size.IsEmpty()) return;
    if (std::max(size.Area(), MostPixelsMerged(holder.Layers())) > kMostPixelsSaved) return;

    TMemoryStream file;
    engine.SaveToStream(file, type);
    if (!engine.Aborting) RequireReadable(file, type);
  }
}

}  // namespace
}  // namespace kovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::Convert({data, size});
  return 0;
}
