/*
 * Serves bytes out of a window that is either the whole block in memory or a buffer refilled from
 * a stream. Take, TakeUpTo, PeekUpTo and Match go through Fill, which tops the window up when it
 * holds too little, while Read and ReadOrZero copy in steps on top of TakeUpTo. The reading
 * position is windowEnd_ less the unread bytes, so end_ and windowEnd_ must change together.
 */
#include "model/byte_reader.h"

#include <algorithm>

#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// Reading ahead starts small, for headers and jumps, and doubles while the reader runs straight on.
constexpr int64_t kLeastReadAhead = 4 << 10;
constexpr int64_t kMostReadAhead = 256 << 10;

constexpr const char* kPastTheEnd = "The data ends too early";

}  // namespace

ByteReader::ByteReader(ConstByteSpan bytes, ByteOrder order)
    : order_(order),
      size_(std::ssize(bytes)),
      begin_(bytes.data()),
      next_(begin_),
      end_(begin_ + bytes.size()),
      windowEnd_(size_) {}

ByteReader::ByteReader(TStream& stream, ByteOrder order) : ByteReader(stream.Memory(), order) {
  inMemory_ = size_ > 0;
  size_ = stream.Size();
  SeekTo(std::min(stream.Position(), size_));
  stream_ = &stream;
}

ByteReader::~ByteReader() {
  if (stream_ != nullptr) stream_->TrySetPosition(Position());
}

void ByteReader::SeekTo(int64_t position) {
  Require(position >= 0 && position <= size_, kPastTheEnd);
  // The window covers the positions from windowEnd_ - (end_ - begin_) to windowEnd_. With 4096
  // bytes ending at 10000, a seek to 6000 only puts next_ 4000 bytes before end_.
  if (position <= windowEnd_ && windowEnd_ - position <= end_ - begin_) {
    next_ = end_ - (windowEnd_ - position);
  } else {
    // An empty window at the new position leaves the stream alone until Fill, and makes reading
    // ahead start small again.
    begin_ = next_ = end_;
    windowEnd_ = position;
  }
}

void ByteReader::Skip(int64_t count) {
  Require(count <= Remaining(), kPastTheEnd);
  SeekTo(Position() + count);
}

ConstByteSpan ByteReader::Take(int64_t count) {
  // Checking first keeps a bad count from sizing the buffer. FillOrFail still raises if the stream
  // delivers less than its size promised.
  Require(count >= 0 && count <= Remaining(), kPastTheEnd);
  FillOrFail(count);
  return TakeUpTo(count);
}

ConstByteSpan ByteReader::TakeUpTo(int64_t count) {
  const ConstByteSpan bytes = PeekUpTo(count);
  next_ += bytes.size();
  return bytes;
}

ConstByteSpan ByteReader::PeekUpTo(int64_t count) {
  Fill(count);
  return {next_, static_cast<size_t>(std::clamp<int64_t>(count, 0, end_ - next_))};
}

Bytes ByteReader::Copy(int64_t count) {
  Require(count >= 0 && count <= Remaining(), kPastTheEnd);
  Bytes bytes(BufferLength(count));
  Read(bytes);
  return bytes;
}

void ByteReader::Read(ByteSpan buffer) {
  Require(ReadOrZero(buffer) == buffer.size(), kPastTheEnd);
}

size_t ByteReader::ReadOrZero(ByteSpan buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ByteSpan rest = buffer.subspan(done);
    // What is buffered goes first, then pieces of at most 256 KiB, so a long read needs no buffer
    // of its own length.
    const int64_t step = Buffered() > 0 ? end_ - next_ : kMostReadAhead;
    const size_t count = CopyBytes(rest, TakeUpTo(std::min<int64_t>(std::ssize(rest), step)));
    if (count == 0) break;
    done += count;
  }
  std::ranges::fill(buffer.subspan(done), 0);
  return done;
}

bool ByteReader::Match(std::string_view expected) {
  if (AsText(PeekUpTo(std::ssize(expected))) != expected) return false;
  next_ += expected.size();
  return true;
}

// Brings `count` bytes, or all that are left, into the window; true when there are that many.
bool ByteReader::Fill(int64_t count) {
  if (count <= end_ - next_) return true;
  if (inMemory_ || windowEnd_ == size_) return false;

  const int64_t ahead = std::clamp(int64_t{2} * (end_ - begin_), kLeastReadAhead, kMostReadAhead);
  const size_t wanted = BufferLength(std::min(std::max(count, ahead), Remaining()));
  // The unread bytes move to the front. A larger buffer gets them before the swap, because they
  // lie in the old one.
  const ConstByteSpan kept(next_, end_);
  if (wanted > buffer_.size()) {
    Bytes larger(wanted);
    CopyBytes(larger, kept);
    buffer_.swap(larger);
  } else {
    CopyBytes(buffer_, kept);
  }
  begin_ = next_ = buffer_.data();
  // Until the read returns, end_ still matches windowEnd_, so an exception leaves the position
  // right.
  end_ = begin_ + kept.size();

  stream_->SetPosition(windowEnd_);
  const size_t read = stream_->Read(ByteSpan(buffer_).first(wanted).subspan(kept.size()));
  end_ += read;
  windowEnd_ += static_cast<int64_t>(read);
  if (Buffered() < wanted) size_ = windowEnd_;  // The stream had less than it said.
  return count <= end_ - next_;
}

void ByteReader::FillOrFail(int64_t count) { Require(Fill(count), kPastTheEnd); }

size_t ReadOrZero(TStream& stream, ByteSpan buffer) {
  const size_t count = stream.Read(buffer);
  std::ranges::fill(buffer.subspan(count), 0);
  return count;
}

Bytes PeekBytes(TStream& stream, size_t count) {
  const PositionKeeper keeper(stream);
  Bytes bytes(count);
  bytes.resize(stream.Read(bytes));
  return bytes;
}

}  // namespace kovra
