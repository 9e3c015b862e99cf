/*
 * Checks small helpers of the model one by one, with no state shared between the tests. Expected
 * values come from a formula or are worked out by hand, and the cases lean towards the edges:
 * empty lists, repeated keys, short streams and sizes of zero.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "model/arithmetic.h"
#include "model/containers.h"
#include "model/cosine_table.h"
#include "model/hash_set.h"
#include "model/quick_sort.h"
#include "model/shapes.h"

namespace kovra {
namespace {

TEST(Utilities, CosineTableAgreesWithTheMathLibrary) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(CosineTable[i], Round(64 - 64 * std::cos(i * std::numbers::pi / 255))) << i;
  }
}

TEST(Utilities, QuickSortOrdersListsWithRepeats) {
  std::minstd_rand random;
  for (int count = 0; count < 60; ++count) {
    // Up to 59 items drawn from 20 values make repeats common, and at() throws if the sort asks
    // for an index outside the list.
    std::vector<int> items(count);
    for (int& item : items) item = static_cast<int>(random() % 20);
    QuickSortWithCallbacks(
        count, [&](int i, int j) { return items.at(i) - items.at(j); },
        [&](int i, int j) { std::swap(items.at(i), items.at(j)); });
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end())) << count;
  }
}

TEST(Utilities, BezierPointsBeginOneStepInAndEndOnTheLastPoint) {
  // The points belong to t = 1/4, 1/2, 3/4 and 1. At 1/4, x is 9 + 1 = 10 and y is 27 + 9 = 36.
  EXPECT_THAT(CubicBezierPoints({0, 0}, {0, 64}, {64, 64}, {64, 0}, 4),
              testing::ElementsAre(Point{10, 36}, Point{32, 48}, Point{54, 36}, Point{64, 0}));
}

TEST(Utilities, FitToBoxKeepsProportionsAndFillsOneSide) {
  EXPECT_TRUE(FitToBox({400, 200}, {100, 100}) == (Size{100, 50}));
  // The exact width would be 0.01, but a side that was not empty stays at least 1.
  EXPECT_TRUE(FitToBox({1, 1000}, {10, 10}) == (Size{1, 10}));
  EXPECT_TRUE(FitToBox({49, 49}, {595, 842}) == (Size{595, 595}));
  EXPECT_TRUE(FitToBox({0, 5}, {10, 10}) == (Size{0, 5}));
}

TEST(Utilities, HashSetCountsKeysThatShareASlot) {
  THash1 keys(4);
  for (const uintptr_t key : {1, 17, 33}) EXPECT_TRUE(keys.Insert(key));
  EXPECT_FALSE(keys.Insert(17));
  EXPECT_EQ(keys.Count(), 3);
}

TEST(Utilities, ByteArrayKeepsOnlyWhatAStreamDelivers) {
  TKvByteArray array;
  array.AppendByte('>');
  TKvMemStream stream(AsBytes("short"));
  EXPECT_EQ(array.AppendFromStream(stream, 100), 5u);
  EXPECT_EQ(AsText(array.Data), ">short");
}

TEST(Utilities, ListsKnowWhenTheyChanged) {
  TKvIntegerList list;
  list.Delete(0);
  EXPECT_FALSE(list.Changed);
  list.Add(4);
  EXPECT_EQ(list.Add(5), 1);
  list.Delete(0);
  list.RangeMax = 9;

  TKvIntegerList copy;
  copy.Assign(list);
  // Clearing the source first shows that the copy has its own items.
  list.Clear();
  EXPECT_TRUE(copy.Changed && copy.RangeMax == 9 && copy.GetItem(0) == 5);
  EXPECT_TRUE(!list.Changed && list.RangeMax == 0 && list.Count() == 0);
}

}  // namespace
}  // namespace kovra
