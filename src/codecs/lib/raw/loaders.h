// Reads the samples of a sensor, in whichever way its camera stored them.
#pragma once

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"
#include "codecs/lib/raw/sensor_image.h"
#include "model/progress.h"

namespace kovra::raw {

// Huffman tables that are built into cameras and never stored in their files. The library has no
// complete set, and refuses the files that need them.
struct CameraCodes {
  // As JPEG stores tables: one for the first value of a block, and one for the others.
  struct CanonPair {
    ConstByteSpan first;
    ConstByteSpan second;
  };
  std::array<CanonPair, 3> canon;

  // The words of 18 complete codes, each code's in rising order.
  struct RadcWord {
    int length = 0;
    int value = 0;
  };
  std::span<const RadcWord> radc;
};

// Raises EBadData when the sensor is far larger than the file could hold.
void RequirePlausibleSensor(RawFile& file, const Camera& camera);

// Reports progress up to 50 per cent. What a file that is cut short lacks stays zero.
SensorImage LoadSensor(RawFile& file, const Camera& camera, TKvProgressRecord& progress,
                       bool halfSize, const CameraCodes& codes = {});

}  // namespace kovra::raw
