// What the exports share: the guard at the library's boundary, and the image of one call.
#pragma once

#include "io/image_holder.h"
#include "model/work_budget.h"
#include "platform/float_state.h"
#include "platform/memory.h"

namespace kovra {

// Runs an export's work, and turns anything at all that it raises into `failure`.
template <class Work>
int Guarded(int failure, Work work) noexcept {
  const DefaultFloatState floatState;
  try {
    return work();
  } catch (...) {
    return failure;
  }
}

// An image that was loaded for the host. Each step raises when it fails.
class HostImage {
 public:
  explicit HostImage(const char* fileName);
  // Reads the host's block in place: as `type`, or as what its content shows.
  explicit HostImage(GlobalHandle block, TKvImageFormat type = iifUnknown);

  TImageIO& IO() { return holder_.GetIO(); }
  TImageProc& Proc() { return holder_.GetProc(); }

  void SaveToFile(const WideString& fileName);
  GlobalBlock ToPNG();

  // Uses the image up.
  GlobalBlock ToDIB();

 private:
  HostImage();
  void FinishLoading();
  void RequireNotAborted();

  // Everything that the call does, from the read to the block that it hands out, shares it.
  WorkBudget budget_;
  BudgetScope budgetScope_{budget_};
  TImageHolder holder_;
};

}  // namespace kovra
