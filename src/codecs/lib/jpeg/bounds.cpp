#include "codecs/lib/jpeg/jpeg.h"
#include "model/byte_reader.h"

namespace kovra {
namespace {

constexpr int kMarkerPrefix = 0xFF;
constexpr int kFirstSegment = 0xC0;
constexpr int kFirstRestart = 0xD0;
constexpr int kEndOfImage = 0xD9;

bool HasLength(int code) {
  return (code >= kFirstSegment && code < kFirstRestart) || code > kEndOfImage;
}

// The code of the next marker, after any bytes of fill.
int NextMarker(ByteReader& reader) {
  int byte = 0;
  while (byte != kMarkerPrefix && byte != ByteReader::kEnd) byte = reader.NextOrEnd();
  while (byte == kMarkerPrefix) byte = reader.NextOrEnd();
  return byte;
}

}  // namespace

int64_t FindJpegSOI(TStream& stream) {
  constexpr std::string_view kStart = "\xFF\xD8\xFF";
  constexpr size_t kPlaces = 100;
  const size_t offset = AsText(PeekBytes(stream, kPlaces + kStart.size() - 1)).find(kStart);
  return offset == std::string_view::npos ? -1 : stream.Position() + static_cast<int64_t>(offset);
}

int64_t JpegStreamLength(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  const int64_t start = reader.Position();
  for (int code = 0; code != kEndOfImage && code != ByteReader::kEnd; code = NextMarker(reader)) {
    if (HasLength(code) && reader.Remaining() >= 2) reader.SkipUpTo(std::max(reader.U16() - 2, 0));
  }
  return reader.Position() - start;
}

}  // namespace kovra
