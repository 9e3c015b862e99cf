// Curves and proportions.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace kovra {

// `count` points at equal steps of the curve's parameter: from one step past p0 to p3.
std::vector<Point> CubicBezierPoints(Point p0, Point p1, Point p2, Point p3, int count);

// The largest size of the same proportions inside the box, at least 1 by 1. A size with a side of 0
// is returned as it is.
Size FitToBox(Size size, Size box);

}  // namespace kovra
