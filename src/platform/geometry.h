// Points, sizes and rectangles in pixels, with y running downward.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kovra {

struct Point {
  int x = 0;
  int y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;

  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  constexpr int64_t Area() const { return int64_t{width} * height; }
  constexpr bool Contains(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
  bool operator==(const Size&) const = default;
};

// The right and bottom edges lie outside the rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect Of(Size size) { return {0, 0, size.width, size.height}; }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

  // The part that lies inside an image of this size.
  constexpr Rect ClippedTo(Size size) const {
    const Rect inside{std::max(left, 0), std::max(top, 0), std::min(right, size.width),
                      std::min(bottom, size.height)};
    return inside.IsEmpty() ? Rect{} : inside;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace kovra
