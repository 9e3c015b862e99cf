#include "proc/orientation.h"

#include "proc/flip.h"
#include "proc/quarter_turn.h"

namespace kovra {
namespace {

// Named for the sides of the upright image on which the first row and the first column belong.
enum Orientation : uint8_t {
  kTopRight = 2,
  kBottomRight,
  kBottomLeft,
  kLeftTop,
  kRightTop,
  kRightBottom,
  kLeftBottom,
};

}  // namespace

void ApplyEXIFOrientation(TKvBitmap& bitmap, int orientation) {
  switch (orientation) {
    case kTopRight: return FlipBitmap(bitmap, kvfdHorizontal);
    case kBottomRight: return TurnImage(bitmap, Turn::kHalf);
    case kBottomLeft: return FlipBitmap(bitmap, kvfdVertical);
    case kLeftTop:
      TurnImage(bitmap, Turn::kCounterClockwise);
      return FlipBitmap(bitmap, kvfdVertical);
    case kRightTop: return TurnImage(bitmap, Turn::kClockwise);
    case kRightBottom: TurnImage(bitmap, Turn::kClockwise); return FlipBitmap(bitmap, kvfdVertical);
    case kLeftBottom: return TurnImage(bitmap, Turn::kCounterClockwise);
    default: return;
  }
}

}  // namespace kovra
