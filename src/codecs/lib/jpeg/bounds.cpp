#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/jpeg/library.h"
#include "model/metadata/jpeg_walk.h"

namespace kovra {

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
  WalkJpegMarkers(reader, [](int, int64_t) { return true; });
  return reader.Position() - start;
}

bool HasMoreJpegScansThan(TStream& stream, int most) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  int scans = 0;
  WalkJpegMarkers(reader, [&](int code, int64_t) {
    if (code == kJpegStartOfScan) ++scans;
    return scans <= most;
  });
  return scans > most;
}

bool StartsWithCodedData(TStream& stream) {
  constexpr uint8_t kMarkerPrefix = 0xFF;
  constexpr uint8_t kStuffedByte = 0;
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  while (!reader.AtEnd()) {
    if (reader.U8() != kMarkerPrefix) return true;
    uint8_t code = kMarkerPrefix;
    while (code == kMarkerPrefix && !reader.AtEnd()) code = reader.U8();  // Fill bytes.
    if (code == kStuffedByte) return true;
    if (!IsRestartMarker(code)) return false;
  }
  return false;
}

}  // namespace kovra
