// What lets a filter run both of its passes in one walk down the image.
#pragma once

#include <vector>

#include "model/progress.h"
#include "model/work_bitmap.h"

namespace kovra {

// The results of the first pass for a few neighbouring rows, which stay in the processor's cache.
class RowWindow {
 public:
  RowWindow(int width, int rows, int bitCount)
      : rows_(width, rows, bitCount), held_(static_cast<size_t>(rows), -1) {}

  // Calls make(y, row) unless the window still holds that row.
  template <class Make>
  const uint8_t* Row(int y, Make make) {
    const int slot = y % rows_.Height();
    uint8_t* row = rows_.GetScanline(slot);
    if (held_[slot] != y) make(y, row);
    held_[slot] = y;
    return row;
  }

 private:
  TKvWorkBitmap rows_;
  std::vector<int> held_;
};

// Reports the steps of both passes, spread evenly over the finished rows.
class TwoPassProgress {
 public:
  // Step s stands for s / divisor of the work.
  TwoPassProgress(TKvProgressRecord& progress, int firstStep, int steps, double divisor)
      : reports_(progress, divisor), firstStep_(firstStep), steps_(steps) {}

  void Reach(int rowsDone, int rows) {
    const int64_t due = int64_t{steps_} * rowsDone / rows;
    for (; reported_ < due; ++reported_) reports_.Report(firstStep_ + reported_);
  }

 private:
  RowProgress reports_;
  int firstStep_;
  int steps_;
  int reported_ = 0;
};

}  // namespace kovra
