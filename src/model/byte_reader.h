// The one gate through which parsers take bytes: bounds-checked, buffered and aware of byte order.
#pragma once

#include <string>

#include "platform/stream.h"

namespace kovra {

// Reads a block, or a stream from its position on. Whatever would pass the end raises EBadData,
// unless its name says otherwise. Data in memory is read in place.
class ByteReader {
 public:
  explicit ByteReader(ConstByteSpan bytes, ByteOrder order = ByteOrder::kLittle);
  // Positions are the stream's own. Nobody else may use the stream until the reader is gone, which
  // leaves it at Position().
  explicit ByteReader(TStream& stream, ByteOrder order = ByteOrder::kLittle);
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  ~ByteReader();

  ByteOrder Order() const { return order_; }
  void SetOrder(ByteOrder order) { order_ = order; }

  int64_t Size() const { return size_; }
  int64_t Position() const { return windowEnd_ - static_cast<int64_t>(Buffered()); }
  int64_t Remaining() const { return size_ - Position(); }
  bool AtEnd() const { return Remaining() <= 0; }

  void SeekTo(int64_t position);
  void Skip(int64_t count);
  void SkipUpTo(int64_t count) { Skip(count < Remaining() ? count : Remaining()); }

  uint8_t U8() { return Integer<uint8_t>(); }
  uint16_t U16() { return Integer<uint16_t>(); }
  uint32_t U32() { return Integer<uint32_t>(); }
  uint64_t U64() { return Integer<uint64_t>(); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }

  static constexpr int kEnd = -1;
  int NextOrEnd() { return next_ != end_ || Fill(1) ? *next_++ : kEnd; }

  // These spans stay valid until the reader's next call; over a block, as long as the block.
  ConstByteSpan Take(int64_t count);
  ConstByteSpan TakeUpTo(int64_t count);
  ConstByteSpan PeekUpTo(int64_t count);

  Bytes Copy(int64_t count);
  std::string Text(int64_t count) { return std::string(AsText(Take(count))); }
  void Read(ByteSpan buffer);

  // Zeroes what the data does not cover, and returns the count that it does.
  size_t ReadOrZero(ByteSpan buffer);

  // Steps over `expected` if that is what comes next.
  bool Match(std::string_view expected);

 private:
  template <class T>
  T Integer() {
    if (Buffered() < sizeof(T)) [[unlikely]]
      FillOrFail(sizeof(T));
    const T value = Load<T>(next_, order_);
    next_ += sizeof(T);
    return value;
  }

  size_t Buffered() const { return static_cast<size_t>(end_ - next_); }
  bool Fill(int64_t count);
  void FillOrFail(int64_t count);

  TStream* stream_ = nullptr;
  bool inMemory_ = true;
  ByteOrder order_;
  int64_t size_ = 0;
  const uint8_t* begin_ = nullptr;  // The window: all the data, or the buffer's part of it.
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  int64_t windowEnd_ = 0;  // The position of end_.
  Bytes buffer_;
};

// Zeroes what the stream does not deliver, and returns the count that it does.
size_t ReadOrZero(TStream& stream, ByteSpan buffer);

// Up to `count` bytes from the stream's position, which stays as it is: for content tests.
Bytes PeekBytes(TStream& stream, size_t count);

}  // namespace kovra
