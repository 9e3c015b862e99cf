// Playing metafile records through the system's graphics interface, which only Windows has.
#pragma once

#include "platform/bytes.h"
#include "platform/dib_section.h"

namespace kovra {

// How playing ended.
enum class Played : uint8_t { kDone, kRefused, kOverBudget };

// The records must have been checked to lie inside the bytes. Both fill an area of this size, one
// record at a time, and take from `budget` the pixels of the area that each record painted in;
// they stop once it is spent. kRefused when the system refuses the metafile.
Played PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size, int64_t& budget);

// `window` is the part of the drawing's own coordinates to show, unless its records say otherwise.
Played PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size,
                          int64_t& budget);

// The pixels that Windows records touch when they are played unscaled; empty when that is unknown.
Rect MeasureWindowsRecords(ConstByteSpan records);

}  // namespace kovra
