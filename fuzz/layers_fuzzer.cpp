// Loads a layers file, and takes the road on which a host's save draws and writes its layers.
#include "io/image_holder.h"
#include "io/layers_file.h"
#include "support/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  WorkBudget budget = FuzzedCallBudget();
  const BudgetScope call(budget);
  TKvMemStream stream({data, size});
  DetectALL(stream);
  TImageHolder holder;
  if (!holder.LoadLayersFromStream(stream)) return 0;

  TMemoryStream saved;
  // The load has charged the call for merging its layers, which the save does.
  holder.GetIO().SaveToStreamPSD(saved);
  return 0;
}
