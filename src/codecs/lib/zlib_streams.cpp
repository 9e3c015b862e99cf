/*
 * Wraps zlib's deflate and inflate as streams over another stream, with a buffer of compressed
 * data in between. Both directions remember their own place in the inner stream and return to it
 * before they touch it. Error codes from zlib become exceptions, except that input which stops
 * early just ends a read. InflateBuffer runs the same decompressor over a block in memory and does
 * insist on a complete one.
 */
#include "codecs/lib/zlib_streams.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>

#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr size_t kBufferSize = 65536;
constexpr size_t kLargestPiece = 1 << 30;  // zlib counts in 32 bits.
constexpr const char* kInvalidOperation = "Invalid ZStream operation!";

// A wish for a preset dictionary is not negative, but just as final.
template <class Error>
int Check(int code) {
  // Z_BUF_ERROR is negative too, so a caller that can live with it must test for it first.
  if (code < 0 || code == Z_NEED_DICT) throw Error(zError(code));
  return code;
}

// The record keeps only the pointer, so the bytes must stay in place until zlib has consumed them.
void SetInput(z_stream& record, ConstByteSpan bytes) {
  record.next_in = bytes.data();
  record.avail_in = static_cast<uInt>(std::min(bytes.size(), kLargestPiece));
}

void SetOutput(z_stream& record, ByteSpan bytes) {
  record.next_out = bytes.data();
  record.avail_out = static_cast<uInt>(std::min(bytes.size(), kLargestPiece));
}

}  // namespace

// The new record is zeroed, and zlib takes null allocator hooks as a request for its own.
TCustomZStream::TCustomZStream(TStream& stream)
    : innerStream_(stream),
      innerPosition_(stream.Position()),
      zRecord_(std::make_unique<z_stream>()) {}

// Defined here because the header only declares z_stream_s, and deleting the record needs the full
// type.
TCustomZStream::~TCustomZStream() = default;

void TCustomZStream::Progress() {
  if (OnProgress) OnProgress(this);
}

TZCompressionStream::TZCompressionStream(TStream& dest, ZCompressionLevel level)
    : TCustomZStream(dest) {
  // In the order of ZCompressionLevel, whose value is the index.
  constexpr std::array kLevels = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION,
                                  Z_BEST_COMPRESSION};
  buffer_.resize(kBufferSize);
  SetOutput(*zRecord_, buffer_);
  Check<EZCompressionError>(deflateInit(zRecord_.get(), kLevels.at(static_cast<size_t>(level))));
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (const std::exception&) {
    // Whoever needs to know calls Finish first.
  }
  deflateEnd(zRecord_.get());
}

size_t TZCompressionStream::Read(ByteSpan) { throw EZCompressionError(kInvalidOperation); }

size_t TZCompressionStream::Write(ConstByteSpan bytes) {
  for (ConstByteSpan rest = bytes; !rest.empty();) {
    SetInput(*zRecord_, rest);
    // There is always input and room for output here, so deflate can make progress and Z_BUF_ERROR
    // does not arise. After Finish it reports a stream error, which throws.
    Check<EZCompressionError>(deflate(zRecord_.get(), Z_NO_FLUSH));
    // Input is left over when the output buffer fills up or the bytes exceed one piece; it goes
    // round again.
    rest = rest.subspan(static_cast<size_t>(zRecord_->next_in - rest.data()));
    if (zRecord_->avail_out == 0) {
      WriteOutput();
      Progress();
    }
  }
  position_ += static_cast<int64_t>(bytes.size());
  return bytes.size();
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset != 0 || origin != soCurrent) throw EZCompressionError(kInvalidOperation);
  return position_;
}

void TZCompressionStream::Finish() {
  // Set before the work, so after a failed write neither a second call nor the destructor tries
  // again.
  if (std::exchange(finished_, true)) return;
  SetInput(*zRecord_, {});
  // zlib may hold more than one buffer of output, so Z_FINISH is repeated, with the buffer emptied
  // each time, until it reports the end.
  for (int code = Z_OK; code != Z_STREAM_END;) {
    code = Check<EZCompressionError>(deflate(zRecord_.get(), Z_FINISH));
    WriteOutput();
  }
}

void TZCompressionStream::WriteOutput() {
  innerStream_.SetPosition(innerPosition_);
  // Only the filled part goes out: with 65000 bytes still free, that is 536.
  innerStream_.WriteBuffer(ConstByteSpan(buffer_).first(kBufferSize - zRecord_->avail_out));
  innerPosition_ = innerStream_.Position();
  SetOutput(*zRecord_, buffer_);
}

TZDecompressionStream::TZDecompressionStream(TStream& source)
    : TCustomZStream(source), origin_(innerPosition_) {
  Check<EZDecompressionError>(inflateInit(zRecord_.get()));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(zRecord_.get()); }

size_t TZDecompressionStream::Read(ByteSpan buffer) {
  ByteSpan rest = buffer;
  while (!rest.empty() && !ended_) {
    // Without more input, zlib may still owe the rest of a long match.
    if (zRecord_->avail_in == 0) FillInput();
    SetOutput(*zRecord_, rest);
    const int code = inflate(zRecord_.get(), Z_NO_FLUSH);
    // No progress was possible: the source is used up and nothing is owed. The caller gets what
    // there is, and Ended stays false.
    if (code == Z_BUF_ERROR) break;
    Check<EZDecompressionError>(code);
    rest = rest.subspan(static_cast<size_t>(zRecord_->next_out - rest.data()));
    if (code == Z_STREAM_END) {
      ended_ = true;
      // Steps back over bytes that were buffered but lie behind the compressed data: if 100 of
      // 65536 are unused, the position drops by 100.
      innerPosition_ -= std::exchange(zRecord_->avail_in, 0);
      innerStream_.SetPosition(innerPosition_);
    }
  }
  const size_t count = buffer.size() - rest.size();
  position_ += static_cast<int64_t>(count);
  return count;
}

// Overwrites the buffer that zlib reads from, so it may run only when avail_in is 0.
void TZDecompressionStream::FillInput() {
  innerStream_.SetPosition(innerPosition_);
  buffer_.resize(
      static_cast<size_t>(std::clamp<int64_t>(innerStream_.Remaining(), 0, kBufferSize)));
  const size_t count = innerStream_.Read(buffer_);
  SetInput(*zRecord_, ConstByteSpan(buffer_).first(count));
  innerPosition_ += static_cast<int64_t>(count);
  if (count > 0) Progress();
}

size_t TZDecompressionStream::Write(ConstByteSpan) {
  throw EZDecompressionError(kInvalidOperation);
}

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soBeginning) {
    // A reset keeps zlib's memory. The buffered input belongs to the old position and must go as
    // well.
    Check<EZDecompressionError>(inflateReset(zRecord_.get()));
    SetInput(*zRecord_, {});
    innerStream_.SetPosition(origin_);
    innerPosition_ = origin_;
    position_ = 0;
    ended_ = false;
  } else if (offset == 0 && origin == soEnd) {
    // Running short is the aim here, so the result is ignored.
    Discard(INT64_MAX);
  } else if (origin != soEnd && offset >= (origin == soBeginning ? position_ : 0)) {
    // Forward means decompressing and dropping: at position 1000, a seek to 1500 from the
    // beginning reads 500 bytes.
    if (!Discard(origin == soBeginning ? offset - position_ : offset)) throw EReadError();
  } else {
    throw EZDecompressionError(kInvalidOperation);
  }
  return position_;
}

bool TZDecompressionStream::Discard(int64_t count) {
  std::array<uint8_t, 8192> block;
  while (count > 0) {
    const auto wanted = static_cast<size_t>(std::min<int64_t>(count, block.size()));
    if (Read(ByteSpan(block).first(wanted)) < wanted) return false;
    count -= static_cast<int64_t>(wanted);
  }
  return true;
}

Bytes InflateBuffer(ConstByteSpan block, size_t estimate) {
  TKvMemStream source(block);
  TZDecompressionStream stream(source);
  // One byte to spare finds the end without growing, when the estimate is exact.
  Bytes bytes((estimate > 0 ? estimate : block.size()) + 1);
  size_t count = stream.Read(bytes);
  // A full buffer does not tell whether more follows, so it grows and reads on. The spare byte
  // also keeps the size above 0, which doubling could never leave.
  while (count == bytes.size()) {
    bytes.resize(BufferLength(static_cast<int64_t>(count) * 2));
    count += stream.Read(ByteSpan(bytes).subspan(count));
  }
  // A short read means either the end of the data or a source cut off early; only Ended tells them
  // apart.
  if (!stream.Ended()) throw EZDecompressionError(zError(Z_BUF_ERROR));
  bytes.resize(count);
  return bytes;
}

}  // namespace kovra
