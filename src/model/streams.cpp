/*
 * Serves small reads from a buffer laid over another stream, and reads and writes short texts.
 * Positions in the buffered stream count from origin_, and each trip to the source first seeks to
 * origin_ plus position_. Filling the buffer takes the source ahead of what the caller has read,
 * so the destructor moves it back.
 */
#include "model/streams.h"

#include <algorithm>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "platform/exceptions.h"

namespace kovra {

TKvBufferedReadStream::TKvBufferedReadStream(TStream& source, size_t bufferSize, bool relative)
    : source_(source),
      origin_(relative ? std::min(source.Position(), source.Size()) : 0),
      size_(source.Size() - origin_),
      bufferSize_(bufferSize) {
  position_ = source.Position() - origin_;
}

TKvBufferedReadStream::~TKvBufferedReadStream() {
  source_.TrySetPosition(origin_ + std::min(position_, size_));
}

void TKvBufferedReadStream::SetBufferSize(size_t size) {
  bufferSize_ = size;
  buffer_.clear();
}

size_t TKvBufferedReadStream::Read(ByteSpan buffer) {
  if (position_ >= size_) return 0;
  size_t count = 0;
  // Large requests and sources that lie in memory skip the extra copy. With a buffer size of 0,
  // every read that gets here takes this path.
  if (buffer.size() >= bufferSize_ || !Memory().empty()) {
    count = ReadSource(buffer);
  } else {
    const int64_t offset = position_ - bufferPosition_;
    // A request that is not wholly buffered refills from position_, even if its first bytes are
    // there. With 8192 bytes held from 0, a read of 4 at 8190 refills at 8190 instead of being cut
    // to 2.
    if (offset < 0 || offset + std::ssize(buffer) > std::ssize(buffer_)) FillBuffer();
    count = CopyBytes(buffer,
                      ByteSpan(buffer_).subspan(static_cast<size_t>(position_ - bufferPosition_)));
  }
  position_ += static_cast<int64_t>(count);
  return count;
}

size_t TKvBufferedReadStream::Write(ConstByteSpan) {
  throw EStreamError("TKvBufferedReadStream cannot write!");
}

ConstByteSpan TKvBufferedReadStream::Memory() const {
  const ConstByteSpan all = source_.Memory();
  return all.empty() ? all : all.subspan(static_cast<size_t>(origin_));
}

size_t TKvBufferedReadStream::ReadSource(ByteSpan buffer) {
  source_.SetPosition(origin_ + position_);
  return source_.Read(buffer);
}

void TKvBufferedReadStream::FillBuffer() {
  bufferPosition_ = position_;
  buffer_.resize(bufferSize_);
  // The second resize keeps only the bytes that arrived, so the size of buffer_ is the valid
  // length that Read tests against.
  buffer_.resize(ReadSource(buffer_));
}

void SafeStreamWrite(TStream& stream, bool& failed, ConstByteSpan bytes) {
  if (stream.Write(bytes) < bytes.size()) failed = true;
}

void WriteLineCRLF(TStream& stream, std::string_view text) {
  ByteWriter().Text(text).Text("\r\n").WriteTo(stream);
}

void WriteLStringToStream(TStream& stream, std::string_view text) {
  ByteWriter writer;
  WriteLStringToStream(writer, text);
  writer.WriteTo(stream);
}

void WriteLStringToStream(ByteWriter& writer, std::string_view text) {
  writer.U32(std::ssize(text)).Text(text);
}

std::string ReadLStringFromStream(TStream& stream) {
  ByteReader reader(stream);
  return ReadLStringFromStream(reader);
}

std::string ReadLStringFromStream(ByteReader& reader) {
  return reader.Text(std::max(reader.I32(), 0));
}

}  // namespace kovra
