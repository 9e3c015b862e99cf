// The content tests of the library's own files of layers, of vector objects, and of both.
#pragma once

#include "platform/stream.h"

namespace kovra {

// Each leaves the stream's position as it is.
bool DetectLYR(TStream& stream);
bool DetectKVV(TStream& stream);
bool DetectALL(TStream& stream);

}  // namespace kovra
