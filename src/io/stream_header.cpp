/*
 * Recognises, skips and writes the header in front of image data in a stream. Writing takes two
 * steps, because the length is known only at the end: ReserveStreamHeader puts zeros in place, the
 * caller writes the data, and CompleteStreamHeader fills in the tag and length at the position
 * returned earlier.
 */
#include "io/stream_header.h"

#include <limits>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace kovra {
namespace {

constexpr size_t kLengthOffset = 8;

}  // namespace

// The size must exceed the tag's, so that there is a byte for the closing zero.
bool HasStreamTag(ConstByteSpan bytes, std::string_view tag) {
  return bytes.size() > tag.size() && UpToZero(AsText(bytes)) == tag;
}

StreamHeader ReadStreamHeader(TStream& stream, const StreamHeaderRule& rule) {
  // Peeking leaves the position alone, so data without a header is still read from its start.
  const Bytes bytes = PeekBytes(stream, kStreamHeaderSize);
  if (bytes.size() < kStreamHeaderSize) return {};

  if (HasStreamTag(bytes, rule.tag)) {
    stream.Seek(kStreamHeaderSize, soCurrent);
    return {.found = true, .dataSize = Load<uint32_t>(&bytes[kLengthOffset])};
  }
  // Comes after the full tag, because "PCX2" starts with "PCX" as well. The length stays unset.
  if (!rule.shortTag.empty() && AsText(bytes).starts_with(rule.shortTag)) {
    stream.Seek(kShortStreamHeaderSize, soCurrent);
    return {.found = true};
  }
  return {};
}

int64_t ReserveStreamHeader(TStream& stream) {
  const int64_t position = stream.Position();
  ByteWriter().Zeros(kStreamHeaderSize).WriteTo(stream);
  return position;
}

void CompleteStreamHeader(TStream& stream, int64_t position, std::string_view tag) {
  const int64_t length = stream.Position() - position - kStreamHeaderSize;
  if (length > std::numeric_limits<uint32_t>::max()) throw EWriteError();

  // Brings the stream back to the end of the data once the header is written.
  const PositionKeeper keeper(stream);
  stream.SetPosition(position);
  ByteWriter().Text(tag).PadTo(kLengthOffset).U32(length).WriteTo(stream);
}

}  // namespace kovra
