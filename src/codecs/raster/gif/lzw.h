// The LZW data of a GIF frame. The reader and the writer reach it through the LZW hooks.
#pragma once

#include "model/lzw_hooks.h"

namespace kovra {

// Indexes that the data does not reach stay as they are.
void GIFLZWDecode(TStream& stream, Size size, bool interlaced, ByteSpan indexes);
void GIFLZWEncode(TStream& stream, Size size, bool interlaced, ConstByteSpan indexes,
                  int bitsPerPixel);

}  // namespace kovra
