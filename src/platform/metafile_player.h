// Playing metafile records through the system's graphics interface, which only Windows has.
#pragma once

#include "platform/bytes.h"
#include "platform/dib_section.h"

namespace kovra {

// The records must have been checked to lie inside the bytes. Both fill an area of this size, and
// return false when the system refuses the metafile.
bool PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size);

// `window` is the part of the drawing's own coordinates to show, unless its records say otherwise.
bool PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size);

// The pixels that Windows records touch when they are played unscaled; empty when that is unknown.
Rect MeasureWindowsRecords(ConstByteSpan records);

}  // namespace kovra
