#include "model/quick_sort.h"

#include <utility>
#include <vector>

namespace kovra {

void QuickSortWithCallbacks(int count, const std::function<int(int i, int j)>& compare,
                            const std::function<void(int i, int j)>& exchange) {
  // The ranges wait on the heap, because a file's data can make them nest deeply.
  std::vector<std::pair<int, int>> ranges = {{0, count - 1}};
  while (!ranges.empty()) {
    const auto [left, right] = ranges.back();
    ranges.pop_back();
    if (left >= right) continue;

    int i = left;
    int j = right;
    int pivot = left + (right - left) / 2;
    while (i <= j) {
      while (compare(i, pivot) < 0) ++i;
      while (compare(j, pivot) > 0) --j;
      if (i > j) break;
      if (pivot == i || pivot == j) pivot = i + j - pivot;
      exchange(i++, j--);
    }
    ranges.emplace_back(i, right);
    ranges.emplace_back(left, j);
  }
}

}  // namespace kovra
