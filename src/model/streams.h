// The buffered read stream, and small routines over streams.
#pragma once

#include <string>

#include "platform/stream.h"

namespace kovra {

class ByteReader;
class ByteWriter;

// Turns small reads into large ones. It must be its source's only reader while it lives, and
// leaves the source at its own position.
class TKvBufferedReadStream final : public TPositionedStream {
 public:
  static constexpr size_t kDefaultBufferSize = 8192;

  // A relative stream calls the source's present position 0.
  TKvBufferedReadStream(TStream& source, size_t bufferSize, bool relative);
  ~TKvBufferedReadStream() override;

  void SetBufferSize(size_t size);

  size_t Read(ByteSpan buffer) override;
  size_t Write(ConstByteSpan bytes) override;
  int64_t Size() override { return size_; }
  ConstByteSpan Memory() const override;

 private:
  size_t ReadSource(ByteSpan buffer);
  void FillBuffer();

  TStream& source_;
  int64_t origin_;
  int64_t size_;
  size_t bufferSize_;
  Bytes buffer_;
  int64_t bufferPosition_ = 0;
};

// Sets `failed` on a short write, and never clears it. The bitmap, TGA and portable bitmap writers
// write through it; the others rely on WriteBuffer, which raises EWriteError.
void SafeStreamWrite(TStream& stream, bool& failed, ConstByteSpan bytes);

// Raises EWriteError.
void WriteLineCRLF(TStream& stream, std::string_view text);

// 8-bit text after its 32-bit length, as layer records keep names. A length of 0 or less reads as
// the empty text; one beyond the data raises EBadData.
void WriteLStringToStream(TStream& stream, std::string_view text);
void WriteLStringToStream(ByteWriter& writer, std::string_view text);
std::string ReadLStringFromStream(TStream& stream);
std::string ReadLStringFromStream(ByteReader& reader);

}  // namespace kovra
