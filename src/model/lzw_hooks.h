// The replaceable LZW coders of TIFF and GIF, which every new parameter record copies.
#pragma once

#include "platform/geometry.h"
#include "platform/stream.h"

namespace kovra {

class LzwDecoder;
class LzwEncoder;

// Each begins one strip.
using TTIFFLZWDecodeFunc = LzwDecoder (*)(ConstByteSpan strip);
using TTIFFLZWEncodeProc = LzwEncoder (*)(TStream& dest);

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
