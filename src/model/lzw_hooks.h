// The replaceable LZW coders of TIFF and GIF, which every new parameter record copies.
#pragma once

#include "platform/geometry.h"
#include "platform/stream.h"

namespace kovra {

// Decodes one strip until `out` is full or the codes end, and returns the count of bytes made.
using TTIFFLZWDecodeFunc = size_t (*)(ConstByteSpan strip, ByteSpan out);

// Writes `data` as one strip, from the first Clear code to EndOfInformation.
using TTIFFLZWEncodeProc = void (*)(ConstByteSpan data, TStream& dest);

// Both code one frame, from its minimum code size to its terminator block. `indexes` holds the rows
// from the top, without padding. A decoder that fails puts the stream back where it stood.
using TGIFLZWDecodeProc = void (*)(TStream& stream, Size size, bool interlaced, ByteSpan indexes);
using TGIFLZWEncodeProc = void (*)(TStream& stream, Size size, bool interlaced,
                                   ConstByteSpan indexes, int bitsPerPixel);

// Each is defined beside the coder that it starts out with.
extern TTIFFLZWDecodeFunc TIFFLZWDecodeHook;
extern TTIFFLZWEncodeProc TIFFLZWEncodeHook;
extern TGIFLZWDecodeProc GIFLZWDecodeHook;
extern TGIFLZWEncodeProc GIFLZWEncodeHook;

}  // namespace kovra
