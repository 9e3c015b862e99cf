// Tells apart, by their sensor data, files whose headers or sizes are alike.
#pragma once

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"

namespace kovra::raw {

bool RawNikonIsCompressed(RawFile& file, const Camera& camera);

// An E990 rather than an E995, an E2100 rather than an E2500, a DiMAGE Z2 rather than an E4300.
bool RawNikonE990Test(RawFile& file);
bool RawNikonE2100Test(RawFile& file);
bool RawMinoltaZ2Test(RawFile& file);

// The bytes between the fields of the DiMAGE Z2, and as many of picture at the end of its file.
inline constexpr int kZ2FieldGap = 424;

// Where Canon's coded samples start, unless a block of their two lowest bits comes first.
inline constexpr int kCanonCodeStart = 540;
bool RawCanonHasLowBits(RawFile& file);

}  // namespace kovra::raw
