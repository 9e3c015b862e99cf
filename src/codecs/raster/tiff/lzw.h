// The LZW of TIFF strips and PDF streams. Readers and writers reach it through the LZW hooks.
#pragma once

#include "codecs/raster/lzw.h"

namespace kovra {

// Each begins one strip.
LzwDecoder TIFFLZWDecode(ConstByteSpan strip);
LzwEncoder TIFFLZWEncode(TStream& dest);

}  // namespace kovra
