// How a view shows a selection. The target is a platform bitmap of 24 or 32 bits.
#pragma once

#include "model/mask.h"

namespace kovra {

// Stretches a window of a 1-bit mask over a rectangle, and inverts the pixels that it selects.
void DrawMaskInverted(const TKvMask& mask, Rect window, TBitmap& target, Rect targetRect);

// Makes `scaled` a copy of a window of the mask at the size of a view, by the nearest pixel. Its
// rows are allocated anew only when that size changes.
void ScaleMaskWindow(const TKvMask& mask, Rect window, Size view, TKvMask& scaled);

// Draws the selected pixels that border on unselected ones, with the mask's corner at `origin`.
// The two colours alternate every four pixels of the target.
void DrawMaskOutline(const TKvMask& mask, TBitmap& target, Point origin, TColor first,
                     TColor second);

}  // namespace kovra
