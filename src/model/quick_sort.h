// Sorting of items that only their owner can reach.
#pragma once

#include <functional>

namespace kovra {

// Sorts the items 0 to count - 1, not stably. `compare` is negative when item i belongs before j.
void QuickSortWithCallbacks(int count, const std::function<int(int i, int j)>& compare,
                            const std::function<void(int i, int j)>& exchange);

}  // namespace kovra
