// Finds out which camera wrote a file.
#pragma once

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"

namespace kovra::raw {

// Nothing unless both the way of storing samples and the size are known. Leaves the file's byte
// order set for the loader.
std::optional<Camera> IdentifyRaw(RawFile& file);

// Makes the green of the blue rows a colour of its own, in a camera of three filter colours.
void SeparateGreens(Camera& camera);

}  // namespace kovra::raw
