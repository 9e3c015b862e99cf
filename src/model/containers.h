// A growing byte buffer, and lists of records and numbers that remember being changed.
// The library's own code keeps its lists in standard vectors; these are for code that expects them.
#pragma once

#include <algorithm>

#include "platform/stream.h"

namespace kovra {

struct TKvByteArray {
  size_t Size() const { return Data.size(); }
  void SetSize(size_t size) { Data.resize(size); }
  void AppendByte(uint8_t value) { Data.push_back(value); }

  // Returns the count of bytes that the stream delivered.
  size_t AppendFromStream(TStream& stream, size_t count) {
    const size_t start = Size();
    SetSize(start + count);
    const size_t delivered = stream.Read(ByteSpan(Data).subspan(start));
    SetSize(start + delivered);
    return delivered;
  }

  Bytes Data;
};

template <class Item>
class TKvList {
 public:
  static constexpr size_t ItemSize = sizeof(Item);

  int Count() const { return static_cast<int>(items_.size()); }
  Item& GetItem(int index) { return items_[index]; }
  const Item& GetItem(int index) const { return items_[index]; }

  void SetCount(int count) {
    items_.resize(std::max(count, 0));
    Changed = true;
  }

  // Returns the new item's index.
  int Add(const Item& item) {
    items_.push_back(item);
    Changed = true;
    return Count() - 1;
  }

  // Ignores an index outside the list.
  void Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Changed = true;
  }

  void Clear() { *this = {}; }
  void Assign(const TKvList& source) { *this = source; }

  bool Changed = false;

 private:
  std::vector<Item> items_;
};

template <class Record>
struct TKvRecordList : TKvList<Record> {
  int AddRecord(const Record& record) { return this->Add(record); }
  Record& GetRecord(int index) { return this->GetItem(index); }
};

// The values that a setting may take, as a list or as a range: scanner settings, which the
// library does not have.
template <class Value>
struct ValueList : TKvList<Value> {
  void Clear() { *this = {}; }
  void Assign(const ValueList& source) { *this = source; }

  Value RangeMin = 0;
  Value RangeMax = 0;
  Value RangeStep = 0;
  Value CurrentValue = 0;
};

using TKvDoubleList = ValueList<double>;
using TKvIntegerList = ValueList<int32_t>;

}  // namespace kovra
