/*
 * Computes points along a Bezier curve, and scales a size to fit a box.
 */
#include "model/shapes.h"

#include "model/arithmetic.h"

namespace kovra {

std::vector<Point> CubicBezierPoints(Point p0, Point p1, Point p2, Point p3, int count) {
  // A count of 0 or less gives no points, so the division by `count` below never meets zero.
  std::vector<Point> points(static_cast<size_t>(std::max(count, 0)));
  double t = 0;
  for (Point& point : points) {
    t += 1.0 / count;
    const double rest = 1 - t;
    const auto blend = [&](int Point::*axis) {
      return Round(p0.*axis * (rest * rest * rest) + p1.*axis * (3 * t * rest * rest) +
                   p2.*axis * (3 * t * t * rest) + p3.*axis * (t * t * t));
    };
    point = {blend(&Point::x), blend(&Point::y)};
  }
  return points;
}

Size FitToBox(Size size, Size box) {
  if (size.width == 0 || size.height == 0) return size;
  // In integers, since a rounded factor can leave the limiting side one short of the box.
  const bool wide = int64_t{box.width} * size.height < int64_t{box.height} * size.width;
  // The limiting side sets the factor: 400 by 300 in a box of 100 by 100 is wide, so it becomes
  // 100 by 75. Smaller sizes are enlarged. The 64-bit numerator keeps the products from
  // overflowing.
  const int64_t numerator = wide ? box.width : box.height;
  const int denominator = wide ? size.width : size.height;
  const auto scaled = [&](int side) {
    return std::max(static_cast<int>(side * numerator / denominator), 1);
  };
  return {scaled(size.width), scaled(size.height)};
}

}  // namespace kovra
