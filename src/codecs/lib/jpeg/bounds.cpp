/*
 * Measures JPEG data in a stream by its markers and leading bytes alone, without decoding a
 * picture. The functions that walk or read ahead hold a keeper for the stream's position, so
 * callers can ask these questions and then decode from the same place. The scan count needs a
 * frame whose header the library has already read, because the block counts come from its
 * components.
 */
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/jpeg/library.h"
#include "model/metadata/jpeg_walk.h"

namespace kovra {

int64_t FindJpegSOI(TStream& stream) {
  constexpr std::string_view kStart = "\xFF\xD8\xFF";
  constexpr size_t kPlaces = 100;
  // Peeks at 102 bytes, so that a start at offset 99 still shows its three bytes and one at offset
  // 100 is not found.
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

namespace {

int64_t BlocksOf(const jpeg_decompress_struct& frame, int id) {
  for (const jpeg_component_info& component : std::span(frame.comp_info, frame.num_components)) {
    if (component.component_id == id) {
      return int64_t{component.width_in_blocks} * component.height_in_blocks;
    }
  }
  return 0;  // The library refuses the scan.
}

}  // namespace

JpegScans CountJpegScans(TStream& stream, const jpeg_decompress_struct& frame) {
  constexpr int64_t kComponentSize = 2;  // The identifier, then the numbers of its tables.
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  const WorkUnits workLeft = CallBudget().WorkLeft();
  JpegScans scans;
  WalkJpegMarkers(reader, [&](int code, int64_t length) {
    if (code != kJpegStartOfScan) return true;
    ++scans.count;
    const int64_t present = std::min(length, reader.Remaining());  // A cut file ends anywhere.
    // Two limits keep the reads inside the segment: a length of 10 allows (10 - 1) / 2 = 4
    // components, whatever the count byte claims.
    const int64_t components =
        present > 0 ? std::min<int64_t>(reader.U8(), (present - 1) / kComponentSize) : 0;
    for (int64_t i = 0; i < components; ++i) {
      scans.blocks += BlocksOf(frame, reader.U8());
      reader.Skip(1);
    }
    // The scan that crosses a limit is still counted, so the count can reach 257. Saturation keeps
    // a huge product from wrapping round to a small one.
    return scans.count <= kMostJpegScans &&
           SaturatingMultiply(scans.blocks, kWorkPerScanBlock) <= workLeft;
  });
  return scans;
}

bool StartsWithCodedData(TStream& stream) {
  constexpr uint8_t kMarkerPrefix = 0xFF;
  constexpr uint8_t kStuffedByte = 0;
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  while (!reader.AtEnd()) {
    if (reader.U8() != kMarkerPrefix) return true;
    // Starts as the prefix so that the loop reads at least once; data that ends here leaves it so,
    // and the answer is false.
    uint8_t code = kMarkerPrefix;
    while (code == kMarkerPrefix && !reader.AtEnd()) code = reader.U8();  // Fill bytes.
    if (code == kStuffedByte) return true;
    if (!IsRestartMarker(code)) return false;
  }
  return false;
}

}  // namespace kovra
