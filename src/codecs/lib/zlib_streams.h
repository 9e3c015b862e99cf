// Deflate compression and inflation over streams.
#pragma once

#include <memory>

#include "model/progress.h"
#include "platform/stream.h"

struct z_stream_s;

namespace kovra {

struct EZLibError : EBadData {
  using EBadData::EBadData;
};

struct EZCompressionError : EZLibError {
  using EZLibError::EZLibError;
};

struct EZDecompressionError : EZLibError {
  using EZLibError::EZLibError;
};

enum class ZCompressionLevel : uint8_t { kNone, kFastest, kDefault, kBest };

// Others may move the inner stream between calls.
class TCustomZStream : public TStream {
 public:
  ~TCustomZStream() override;

  // Fires for every buffer that passes to or from the inner stream.
  TNotifyEvent OnProgress;

 protected:
  explicit TCustomZStream(TStream& stream);

  void Progress();

  TStream& innerStream_;
  int64_t innerPosition_;
  int64_t position_ = 0;  // In the uncompressed data.
  std::unique_ptr<z_stream_s> zRecord_;
  Bytes buffer_;
};

// Write-only. Seek can only tell the position.
class TZCompressionStream final : public TCustomZStream {
 public:
  TZCompressionStream(TStream& dest, ZCompressionLevel level);
  ~TZCompressionStream() override;

  size_t Read(ByteSpan buffer) override;
  size_t Write(ConstByteSpan bytes) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  // Ends the compressed data. The destructor does so too, but cannot tell of a failed write.
  void Finish();

 private:
  void WriteOutput();

  bool finished_ = false;
};

// Read-only. A source that ends early gives fewer bytes; one that goes on is left right after the
// compressed data. Seek goes forward, to the end, or back to the very start.
class TZDecompressionStream final : public TCustomZStream {
 public:
  explicit TZDecompressionStream(TStream& source);
  ~TZDecompressionStream() override;

  size_t Read(ByteSpan buffer) override;
  size_t Write(ConstByteSpan bytes) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  // Whether the end of the compressed data was reached, rather than that of the source.
  bool Ended() const { return ended_; }

 private:
  void FillInput();
  bool Discard(int64_t count);

  int64_t origin_;
  bool ended_ = false;
};

// Inflates a complete zlib block. Where the size is known, reading a TZDecompressionStream row by
// row takes less memory.
Bytes InflateBuffer(ConstByteSpan block, size_t estimate = 0);

}  // namespace kovra
