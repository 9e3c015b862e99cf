// Selecting the pixels whose colour is close to that of a chosen one, in any pixel format.
#pragma once

#include <vector>

#include "model/mask.h"

namespace kovra {

// A pixel matches when no channel differs from the seed's by more than the tolerance. A seed
// outside the bitmap selects nothing. What the mask already holds stays selected.

// The matches that are connected to the seed; `expand` adds a rim of one pixel.
void MagicWandFill(const TKvBitmap& bitmap, Point seed, bool expand, int tolerance, TKvMask& mask,
                   int value);

// All matches, connected or not.
void SelectSimilarColors(const TKvBitmap& bitmap, Point seed, int tolerance, TKvMask& mask,
                         int value);

// The outline of the connected matches, clockwise from the top left. Here the rim stays within
// their bounding box.
std::vector<Point> MagicWandPolygon(const TKvBitmap& bitmap, Point seed, bool expand,
                                    int tolerance);

constexpr Point AddPoint(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point SubtractPoint(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace kovra
