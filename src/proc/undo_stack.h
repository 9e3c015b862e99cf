// The saved states to which the processor can go back, or forward again.
#pragma once

#include <deque>
#include <string>
#include <variant>

#include "model/bitmap.h"

namespace kovra {

enum class TKvUndoSource : uint8_t { kvuUnknown, kvuImage, kvuSelection, kvuObject, kvuLayer };
using enum TKvUndoSource;

struct UndoEntry {
  TKvUndoSource source = kvuUnknown;
  std::variant<TKvBitmap, Bytes> content;  // A snapshot for kvuImage, else what the view wrote.
  std::string caption;
};

// An index counts up from the oldest entry, and a position down from the newest.
class UndoStack {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }

  // Null outside the stack.
  const UndoEntry* AtIndex(int index) const { return Holds(index) ? &entries_[index] : nullptr; }
  const UndoEntry* AtPosition(int position) const {
    return Holds(position) ? &entries_.rbegin()[position] : nullptr;
  }

  // The oldest entries make room.
  void Push(UndoEntry entry, int limit) {
    while (!entries_.empty() && Count() >= limit) entries_.pop_front();
    entries_.push_back(std::move(entry));
  }

  void Discard(int position) {
    if (Holds(position)) entries_.erase(entries_.end() - 1 - position);
  }

  void Clear() { entries_.clear(); }

 private:
  bool Holds(int place) const { return place >= 0 && place < Count(); }

  std::deque<UndoEntry> entries_;
};

}  // namespace kovra
