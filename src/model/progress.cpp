/*
 * Reports a loop's finished rows as a percentage and turns the abort flag into EAbort.
 */
#include "model/progress.h"

#include "model/arithmetic.h"

namespace kovra {

void RowProgress::Report(int rowsDone) {
  progress_.RowsDone = rowsDone;
  progress_.Report(Trunc(rowsDone * progress_.PercentPerRow));
  // Tested after the handler has run, so an abort set there takes effect at once.
  if (progress_.Aborted()) throw EAbort();
}

}  // namespace kovra
