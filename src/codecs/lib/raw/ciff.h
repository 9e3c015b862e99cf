// Canon's Camera Image File Format: heaps of records, each heap with its table at its end.
#pragma once

#include <functional>

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"

namespace kovra {
class TIOParamsVals;
}

namespace kovra::raw {

struct CiffRecord {
  uint16_t type = 0;  // Without the bits that say where the data lies.
  int64_t offset = 0;
  int64_t size = 0;
};

inline constexpr uint16_t kCiffMakeAndModel = 0x080A;
inline constexpr uint16_t kCiffShotInfo = 0x102A;

inline bool IsCiff(RawFile& file) { return file.Has(6, "HEAPCCDR"); }

// Shows every record of the file in turn, and enters those for which `visit` returns true as heaps.
void WalkCiff(RawFile& file, const std::function<bool(const CiffRecord&)>& visit);

void ParseRawCIFF(RawFile& file, Camera& camera);

// The EXIF fields, the smallest preview as the thumbnail, and the shot's settings as a maker note.
void ReadCIFFMetadata(TStream& stream, TIOParamsVals& params);

}  // namespace kovra::raw
