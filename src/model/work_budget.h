// What one call may hold and do. Whatever grows with what a file declares is charged to the call's
// budget before it happens, so that a file that would cost far more than any real one of its size
// fails at once instead of holding the host.
#pragma once

#include <cstdint>

#include "model/pixel.h"
#include "model/saturating.h"
#include "platform/geometry.h"

namespace kovra {

// Work is counted in units of about a nanosecond of the 64-bit build: a byte copied, a pixel
// painted. A call may do this much beyond the decoding of its result, which its size bounds.
using WorkUnits = int64_t;
inline constexpr WorkUnits kWorkPerCall = 2'000'000'000;

// A loop's visit to one row of a bitmap beyond its bytes: fetching the row and the steps that a
// reader or an operation takes for each. A loop over 16 million short rows in memory took 9 ns a
// row, and the run-length BMP reader took 85 ns a row of a platform bitmap.
inline constexpr WorkUnits kWorkPerRow = 100;

// What a call may hold beyond what its format needs for its result: tables, buffers and the
// state that a library keeps of its own.
inline constexpr int64_t kPeakSlackBytes = int64_t{64} << 20;

class MemoryCharge;

class WorkBudget {
 public:
  WorkBudget() = default;
  WorkBudget(WorkUnits work, int64_t slackBytes) : workLeft_(work), room_(slackBytes) {}

  // For work that nothing bounds, such as the tests of one routine.
  static WorkBudget Unbounded() { return {kSaturatedCount, kSaturatedCount}; }

  // The call will hand out an image of this size, and its format holds `peakFactor` times that
  // image's packed block at its peak, the block included. Raises std::bad_alloc when no block
  // could hold the image; otherwise memory may be held beyond the block up to that peak and the
  // slack. Of several results, the largest peak holds.
  void ExpectResult(Size size, TKvPixelFormat format, double peakFactor);
  void ExpectBlock(int64_t blockBytes, double peakFactor);

  // Raises EOverBudget when the call has no more work left.
  void Spend(WorkUnits units);
  void Spend(int64_t count, WorkUnits each) { Spend(SaturatingMultiply(count, each)); }

  // Memory held beyond the result for as long as the charge lives. Raises EOverBudget when it
  // does not fit beside what is held already.
  [[nodiscard]] MemoryCharge Hold(int64_t bytes);

  // True once a charge has failed. Every later charge fails too, so a failure that a rescue
  // swallows still ends the call.
  bool Spent() const { return spent_; }
  WorkUnits WorkLeft() const { return workLeft_; }
  int64_t RoomLeft() const { return room_ - held_; }

 private:
  friend class MemoryCharge;
  [[noreturn]] void Overrun();

  WorkUnits workLeft_ = kWorkPerCall;
  int64_t room_ = kPeakSlackBytes;
  int64_t held_ = 0;
  bool spent_ = false;
};

class [[nodiscard]] MemoryCharge {
 public:
  MemoryCharge() = default;
  MemoryCharge(MemoryCharge&& other) noexcept;
  MemoryCharge& operator=(MemoryCharge&& other) noexcept;
  ~MemoryCharge() { Release(); }

  void Release();

 private:
  friend class WorkBudget;
  MemoryCharge(WorkBudget& budget, int64_t bytes) : budget_(&budget), bytes_(bytes) {}

  WorkBudget* budget_ = nullptr;
  int64_t bytes_ = 0;
};

// The budget of the call that runs on this thread; without one, a budget that never runs out.
WorkBudget& CallBudget();

// Makes a budget the call's for the life of the scope, on this thread.
class BudgetScope {
 public:
  explicit BudgetScope(WorkBudget& budget);
  ~BudgetScope();
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  WorkBudget* outer_;
};

// A fresh budget for work that is not yet inside a call, such as a preview's read or a load on
// the engine's own thread; inside a call it leaves the call's budget in place.
class OwnBudgetScope {
 public:
  OwnBudgetScope();
  ~OwnBudgetScope();
  OwnBudgetScope(const OwnBudgetScope&) = delete;
  OwnBudgetScope& operator=(const OwnBudgetScope&) = delete;

 private:
  WorkBudget own_;
  WorkBudget* outer_;
};

}  // namespace kovra
