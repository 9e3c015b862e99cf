// A set of integer keys, for counting distinct colours: a face over the standard set.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace kovra {

// Nothing in the library counts with it: the two-colour test stops at the third colour it meets.
class THash1 {
 public:
  // Starts with 2^bits slots.
  explicit THash1(int bits) : keys_(size_t{1} << bits) {}

  // True when the key is new.
  bool Insert(uintptr_t key) { return keys_.insert(key).second; }
  int Count() const { return static_cast<int>(keys_.size()); }

 private:
  std::unordered_set<uintptr_t> keys_;
};

}  // namespace kovra
