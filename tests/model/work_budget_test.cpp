#include <gmock/gmock.h>

#include "model/work_budget.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

TEST(WorkBudget, WorkRunsOutAndStaysSpent) {
  WorkBudget budget(1000, 0);
  budget.Spend(10, 60);
  EXPECT_EQ(budget.WorkLeft(), 400);
  EXPECT_THROW(budget.Spend(401), EOverBudget);
  EXPECT_TRUE(budget.Spent());
  // What a rescue swallowed still fails whatever comes next.
  EXPECT_THROW(budget.Spend(1), EOverBudget);
  // Counts that a file declares saturate rather than wrap into a small charge.
  WorkBudget other(1000, 0);
  EXPECT_THROW(other.Spend(int64_t{1} << 40, int64_t{1} << 40), EOverBudget);
}

TEST(WorkBudget, MemoryIsHeldWhileTheChargeLivesAndGrowsWithTheResult) {
  WorkBudget budget(kWorkPerCall, 1000);
  {
    MemoryCharge first = budget.Hold(600);
    EXPECT_THROW((void)budget.Hold(401), EOverBudget);
  }
  WorkBudget fresh(kWorkPerCall, 1000);
  MemoryCharge moved;
  {
    MemoryCharge first = fresh.Hold(600);
    moved = std::move(first);
  }
  EXPECT_EQ(fresh.RoomLeft(), 400);
  moved.Release();
  EXPECT_EQ(fresh.RoomLeft(), 1000);

  // A 1000 x 1000 gray image hands out its header, 256 colours, its rows and 4 spare bytes; a
  // format that peaks at three times that may hold two more beside the block, and the slack.
  WorkBudget reading;
  reading.ExpectResult({1000, 1000}, kv8g, 3);
  EXPECT_EQ(reading.RoomLeft(), 2 * (40 + 1024 + 1'000'000 + 4) + kPeakSlackBytes);
  reading.ExpectResult({10, 10}, kv8g, 3);
  EXPECT_GT(reading.RoomLeft(), 2'000'000 + kPeakSlackBytes);
  EXPECT_THROW(reading.ExpectResult({200'000, 200'000}, kv24RGB, 1), std::bad_alloc);
}

TEST(WorkBudget, ScopesNestAndAPreviewOwnsOneOnlyOutsideACall) {
  EXPECT_FALSE(CallBudget().Spent());
  CallBudget().Spend(kSaturatedCount);  // Outside any call nothing runs out.
  EXPECT_NO_THROW(CallBudget().Spend(kWorkPerCall));

  WorkBudget call;
  {
    const BudgetScope scope(call);
    const OwnBudgetScope inner;
    EXPECT_EQ(&CallBudget(), &call);
  }
  {
    const OwnBudgetScope own;
    EXPECT_NE(&CallBudget(), &call);
    EXPECT_EQ(CallBudget().WorkLeft(), kWorkPerCall);
  }
}

}  // namespace
}  // namespace kovra
