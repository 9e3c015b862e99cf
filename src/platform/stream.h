// The stream interface through which all image data flows, and the streams over memory.
#pragma once

#include "platform/bytes.h"

namespace kovra {

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Both return the number of bytes moved, which is short at the end of the data or the room.
  virtual size_t Read(ByteSpan buffer) = 0;
  virtual size_t Write(ConstByteSpan bytes) = 0;

  // Returns the new position, which may lie beyond the end.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t /*size*/) {}

  // All the bytes of a stream that lies in memory, for reading in place; otherwise empty.
  virtual ConstByteSpan Memory() const { return {}; }

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  int64_t Remaining();

  // For destructors: a stream that refuses to seek stays where it is.
  void TrySetPosition(int64_t position) noexcept;

  // All or EReadError, all or EWriteError.
  void ReadBuffer(ByteSpan buffer);
  void WriteBuffer(ConstByteSpan bytes);
  void WriteText(std::string_view text) { WriteBuffer(AsBytes(text)); }
  void CopyFrom(TStream& source, int64_t count);
};

// A stream that keeps its own position, so that seeking costs nothing.
class TPositionedStream : public TStream {
 public:
  // A position before the start raises EReadError.
  int64_t Seek(int64_t offset, TSeekOrigin origin) final;
  int64_t Size() override = 0;

 protected:
  int64_t position_ = 0;
};

// Reads the bytes that Memory() shows.
class TCustomMemoryStream : public TPositionedStream {
 public:
  size_t Read(ByteSpan buffer) final;
  int64_t Size() final { return static_cast<int64_t>(Memory().size()); }
};

// A growing stream that owns its bytes.
class TMemoryStream final : public TCustomMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(Bytes bytes) : bytes_(std::move(bytes)) {}

  size_t Write(ConstByteSpan bytes) override;
  void SetSize(int64_t size) override;
  ConstByteSpan Memory() const override { return bytes_; }

  // Room that is never written costs next to nothing, while growing copies all that is there.
  void Reserve(int64_t size);

  // Hands over the bytes and leaves the stream empty.
  Bytes Release();

 private:
  Bytes bytes_;
};

// A read-only stream over a block that the caller owns.
class TKvMemStream final : public TCustomMemoryStream {
 public:
  explicit TKvMemStream(ConstByteSpan bytes) : bytes_(bytes) {}

  size_t Write(ConstByteSpan) override { return 0; }
  ConstByteSpan Memory() const override { return bytes_; }

 private:
  ConstByteSpan bytes_;
};

// Puts a stream back where it stood, on every way out of a scope.
class PositionKeeper {
 public:
  explicit PositionKeeper(TStream& stream) : stream_(stream), position_(stream.Position()) {}
  PositionKeeper(const PositionKeeper&) = delete;
  PositionKeeper& operator=(const PositionKeeper&) = delete;
  ~PositionKeeper() { stream_.TrySetPosition(position_); }

 private:
  TStream& stream_;
  int64_t position_;
};

}  // namespace kovra
