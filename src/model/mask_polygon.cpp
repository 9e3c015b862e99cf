// TKvMask: the scan-line fill of polygons.
#include <vector>

#include "model/mask.h"

namespace kovra {
namespace {

// An edge, stepped from its upper end down in whole numbers.
struct Edge {
  // The first point must lie strictly higher, since Advance divides by dy.
  Edge(Point upper, Point lower)
      : top(upper.y),
        bottom(lower.y),
        x(upper.x),
        dx(int64_t{lower.x} - upper.x),
        dy(int64_t{lower.y} - upper.y) {}

  // The exact position is x + error / (2 * dy), and x is kept at the nearest whole number. For dx
  // 5 and dy 3 it runs 2, 3, 5, where the exact values are 1.67, 3.33 and 5.
  void Advance() {
    x += dx / dy;
    error += 2 * (dx % dy);
    if (std::abs(error) > dy) {
      const int step = dx > 0 ? 1 : -1;
      x += step;
      error -= 2 * dy * step;
    }
  }

  bool IsLeftOf(const Edge& other) const {
    const auto slope = [](const Edge& e) {
      return static_cast<double>(e.dx) / static_cast<double>(e.dy);
    };
    // Edges that leave the same point are ordered by where they go next.
    return x != other.x ? x < other.x : slope(*this) < slope(other);
  }

  int top;
  int bottom;
  int64_t x;
  int64_t dx;
  int64_t dy;
  int64_t error = 0;
};

// Without the horizontal edges, the highest last.
std::vector<Edge> EdgesOf(std::span<const Point> points) {
  std::vector<Edge> edges;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i];
    const Point b = points[(i + 1) % points.size()];
    // A horizontal edge would divide by zero.
    if (a.y != b.y) edges.push_back(a.y < b.y ? Edge(a, b) : Edge(b, a));
  }
  std::ranges::sort(edges, std::greater(), &Edge::top);
  return edges;
}

// Returns whether any pixel was filled.
bool FillBetween(std::vector<Edge> waiting, int value, TKvMask& mask) {
  if (waiting.empty()) return false;
  const auto column = [&](const Edge& edge) {
    return static_cast<int>(std::clamp<int64_t>(edge.x, 0, mask.Width()));
  };

  bool filled = false;
  std::vector<Edge> active;
  // Begins above the mask if the polygon does, so that the edges have been stepped to their right
  // place by row 0.
  for (int y = waiting.back().top; y < mask.Height() && !(waiting.empty() && active.empty()); ++y) {
    // An edge covers its top row but not its bottom one, so where one edge ends and the next
    // begins, only one counts. Edges from 2 to 5 fill rows 2, 3 and 4.
    std::erase_if(active, [&](const Edge& edge) { return edge.bottom == y; });
    for (Edge& edge : active) edge.Advance();
    for (; !waiting.empty() && waiting.back().top == y; waiting.pop_back()) {
      active.push_back(waiting.back());
    }
    if (y < 0) continue;

    // Sorted on each row, since edges may cross.
    std::ranges::sort(active, &Edge::IsLeftOf);
    for (size_t i = 0; i + 1 < active.size(); i += 2) {
      // Edges at 3 and 7 fill columns 3 to 6.
      filled |= mask.SetRun(value, column(active[i]), column(active[i + 1]) - 1, y) > 0;
    }
  }
  return filled;
}

}  // namespace

void TKvMask::FillPolygons(int value, std::span<const Point> points) {
  while (!points.empty()) {
    const auto count =
        static_cast<size_t>(std::ranges::find(points, kPolygonBreak, &Point::x) - points.begin());
    FillPolygon(value, points.first(count));
    // Steps over the break as well; the last polygon needs none.
    points = points.subspan(std::min(count + 1, points.size()));
  }
  // SetRun never raises Full, so it is measured once after all polygons.
  RecalcFull();
}

void TKvMask::FillPolygon(int value, std::span<const Point> points) {
  if (!FillBetween(EdgesOf(points), value, *this) || value == 0) return;
  const auto [left, right] = std::ranges::minmax(points, {}, &Point::x);
  const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::y);
  // The points cannot be empty here, because something was filled.
  GrowBounds(left.x, top.y, right.x - 1, bottom.y - 1);
}

}  // namespace kovra
