/*
 * Keeps account of the work and memory that one call uses, and throws once either runs out. A
 * scope installs a budget for its thread, and code that is about to do something costly reaches it
 * through CallBudget. Work spent is gone for good, while held memory returns when its MemoryCharge
 * is released or destroyed.
 */
#include "model/work_budget.h"

#include <algorithm>

#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

thread_local WorkBudget* current = nullptr;

int64_t Scaled(int64_t bytes, double factor) {
  const double scaled = static_cast<double>(bytes) * factor;
  // Converting a double beyond the integer's range is undefined, so the limit is tested before the
  // cast.
  return scaled >= static_cast<double>(kSaturatedCount) ? kSaturatedCount
                                                        : static_cast<int64_t>(scaled);
}

}  // namespace

void WorkBudget::ExpectResult(Size size, TKvPixelFormat format, double peakFactor) {
  RequireDeliverable(size, format);
  ExpectBlock(DeliveredBytes(size, format), peakFactor);
}

void WorkBudget::ExpectBlock(int64_t blockBytes, double peakFactor) {
  // The block itself is not counted. A block of 100 MiB at a factor of 2.5 gives 150 MiB, and the
  // slack makes that 214 MiB of room.
  const int64_t beyondBlock = Scaled(blockBytes, std::max(peakFactor - 1, 0.0));
  room_ = std::max(room_, SaturatingAdd(beyondBlock, kPeakSlackBytes));
}

void WorkBudget::Spend(WorkUnits units) {
  if (spent_ || units > workLeft_) Overrun();
  workLeft_ -= units;
}

MemoryCharge WorkBudget::Hold(int64_t bytes) {
  if (spent_ || bytes > RoomLeft()) Overrun();
  held_ += bytes;
  // The charge points back to this budget, which must therefore outlive it.
  return {*this, bytes};
}

void WorkBudget::Overrun() {
  spent_ = true;
  throw EOverBudget();
}

MemoryCharge::MemoryCharge(MemoryCharge&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& other) noexcept {
  if (this != &other) {
    // A new charge is taken before the assignment gives up the old one, so both must fit for a
    // moment.
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void MemoryCharge::Release() {
  if (budget_ != nullptr) budget_->held_ -= bytes_;
  budget_ = nullptr;
  bytes_ = 0;
}

WorkBudget& CallBudget() {
  thread_local WorkBudget unbounded = WorkBudget::Unbounded();
  if (current != nullptr) return *current;
  // Nothing may spend it, however often it is charged.
  unbounded = WorkBudget::Unbounded();
  return unbounded;
}

BudgetScope::BudgetScope(WorkBudget& budget) : outer_(std::exchange(current, &budget)) {}

BudgetScope::~BudgetScope() { current = outer_; }

OwnBudgetScope::OwnBudgetScope() : outer_(current) {
  if (current == nullptr) current = &own_;
}

OwnBudgetScope::~OwnBudgetScope() { current = outer_; }

}  // namespace kovra
