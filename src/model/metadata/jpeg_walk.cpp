/*
 * Finds markers in JPEG data and tells from their codes what follows them, as the walk in the
 * header needs.
 */
#include "model/metadata/jpeg_walk.h"

#include <cstring>

namespace kovra {
namespace {

constexpr int kMarkerPrefix = 0xFF;
constexpr int kFirstFrame = 0xC0;
constexpr int kHuffmanTables = 0xC4;
constexpr int kExtension = 0xC8;
constexpr int kArithmeticTables = 0xCC;
constexpr int kLastFrame = 0xCF;

// Entropy-coded data is searched for its next prefix a window at a time.
constexpr int64_t kSearchWindow = 4096;

}  // namespace

int NextJpegMarker(ByteReader& reader) {
  for (ConstByteSpan window; !(window = reader.PeekUpTo(kSearchWindow)).empty();) {
    const void* prefix = std::memchr(window.data(), kMarkerPrefix, window.size());
    if (prefix == nullptr) {
      reader.Skip(std::ssize(window));
      continue;
    }
    reader.Skip(static_cast<const uint8_t*>(prefix) - window.data() + 1);
    int code = reader.NextOrEnd();
    while (code == kMarkerPrefix) code = reader.NextOrEnd();
    return code;
  }
  return ByteReader::kEnd;
}

bool HasJpegSegmentLength(int code) {
  // Leaves out D0 to D9, the restarts and the start and end of the image, which stand alone.
  return (code >= kFirstFrame && code <= kLastFrame) || code >= kJpegStartOfScan;
}

bool IsJpegFrameHeader(int code) {
  return code >= kFirstFrame && code <= kLastFrame && code != kHuffmanTables &&
         code != kExtension && code != kArithmeticTables;
}

}  // namespace kovra
