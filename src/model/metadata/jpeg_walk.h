// Walks the markers of JPEG data without decoding it, for what can be learnt from the segments.
#pragma once

#include "model/byte_reader.h"

namespace kovra {

inline constexpr int kJpegEndOfImage = 0xD9;
inline constexpr int kJpegStartOfScan = 0xDA;

// The code of the next marker, past any entropy-coded bytes and fill, or ByteReader::kEnd.
int NextJpegMarker(ByteReader& reader);

// Whether a segment length follows the marker.
bool HasJpegSegmentLength(int code);

// Whether the marker starts a frame: SOF0 to SOF15, which share their range with three others.
bool IsJpegFrameHeader(int code);

// Calls `visit(code, payloadLength)` for each segment and for the end of the image, with the reader
// at the payload, and passes over what the visit left of it. Stops at the end of the image, at the
// end of the data, and after a visit that returns false.
template <class Visit>
void WalkJpegMarkers(ByteReader& reader, Visit visit) {
  for (int code; (code = NextJpegMarker(reader)) != ByteReader::kEnd;) {
    int64_t length = 0;
    if (HasJpegSegmentLength(code)) {
      if (reader.Remaining() < 2) break;
      length = std::max(reader.U16() - 2, 0);
    } else if (code != kJpegEndOfImage) {
      continue;  // A restart, or a byte of stuffing within entropy-coded data.
    }
    const int64_t end = reader.Position() + length;
    if (!visit(code, length) || code == kJpegEndOfImage) return;
    reader.SkipUpTo(end - reader.Position());
  }
  reader.Skip(reader.Remaining());
}

}  // namespace kovra
