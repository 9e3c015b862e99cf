// The replaceable routine through which codecs turn the pixels of a file into rows, and back.
#pragma once

#include "platform/bytes.h"

namespace kovra {

class TIOParamsVals;

enum class TKvColorLayout : uint8_t {
  iclRGB,
  iclBGR,     // TRGBPixel
  iclCMYK,    // CmykPixel, whose inks are complemented
  iclCMYK6,   // Four plain inks and two further bytes
  iclCIELab,  // LabPixel
  iclGray8,
  iclRGB48,         // Rgb48Pixel
  iclRGB48Swapped,  // The same in big-endian words
  iclYCbCr,
};
using enum TKvColorLayout;

constexpr size_t BytesPerPixel(TKvColorLayout layout) {
  constexpr uint8_t kBytes[] = {3, 3, 4, 6, 3, 1, 6, 6, 3};
  return kBytes[static_cast<size_t>(layout)];
}

// Both spans hold at least `pixelCount` pixels and need no alignment. They may begin at the same
// byte when an output pixel is no larger than an input pixel. `params` may be null.
using TKvColorConvertProc = void (*)(ConstByteSpan in, TKvColorLayout inFormat, ByteSpan out,
                                     TKvColorLayout outFormat, int pixelCount,
                                     TIOParamsVals* params);

// Goes through the image's colour profile when EnableColorProfiles is set, and otherwise by
// formula: from every layout but iclGray8 to iclBGR, and from iclBGR to iclCMYK, iclCIELab and
// iclGray8. Any other pair leaves `out` as it is.
void DefaultColorConvert(ConstByteSpan in, TKvColorLayout inFormat, ByteSpan out,
                         TKvColorLayout outFormat, int pixelCount, TIOParamsVals* params);

inline TKvColorConvertProc ColorConvertHook = DefaultColorConvert;

}  // namespace kovra
