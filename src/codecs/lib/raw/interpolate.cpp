// Bilinear filling of the colour-filter mosaic.
#include "codecs/lib/raw/develop.h"

namespace kovra::raw {
namespace {

// Multiplying by a reciprocal of this many bits divides any sum of neighbours exactly.
constexpr int kReciprocalBits = 28;

// A neighbour's sample, counted from the first sample of the pixel in that neighbour's row.
struct Tap {
  int row = 0;
  int offset = 0;
  int shift = 0;  // A neighbour at a side counts twice as much as one at a corner.
};

// How one missing colour comes about at one position of the pattern.
struct Recipe {
  int color = 0;
  std::vector<Tap> taps;
  uint32_t reciprocal = 0;
};

std::vector<Recipe> RecipesAt(const Camera& camera, int y, int x) {
  std::vector<Recipe> recipes;
  for (int color = 0; color < camera.colors; ++color) {
    if (color == RawColorAt(camera.filters, y, x)) continue;
    Recipe recipe{color};
    uint32_t weight = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (RawColorAt(camera.filters, y + dy, x + dx) != color) continue;
        recipe.taps.push_back({dy + 1, dx * kMaxColors + color, dy == 0 || dx == 0 ? 1 : 0});
        weight += 1u << recipe.taps.back().shift;
      }
    }
    if (weight == 0) continue;
    recipe.reciprocal = CeilDiv(1u << kReciprocalBits, weight);
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}

// Fills every second pixel of the middle row, a neighbour at a time so that the loops stay plain.
void Follow(const Recipe& recipe, const std::array<uint16_t*, 3>& rows, int firstColumn,
            std::span<uint32_t> sums) {
  constexpr int kStep = 2 * kMaxColors;
  const int start = firstColumn * kMaxColors;
  std::ranges::fill(sums, 0);
  for (const Tap tap : recipe.taps) {
    const uint16_t* source = rows[tap.row] + start + tap.offset;
    for (size_t i = 0; i < sums.size(); ++i) sums[i] += uint32_t{source[kStep * i]} << tap.shift;
  }
  uint16_t* dest = rows[1] + start + recipe.color;
  const uint64_t reciprocal = recipe.reciprocal;
  for (size_t i = 0; i < sums.size(); ++i) {
    dest[kStep * i] = static_cast<uint16_t>(sums[i] * reciprocal >> kReciprocalBits);
  }
}

}  // namespace

// Only measured samples are read and only missing ones written, so the work is done in place.
void RawInterpolate(SensorImage& image, const Camera& camera) {
  std::vector<Recipe> recipes[kPatternRows][2];
  for (int y = 0; y < kPatternRows; ++y) {
    for (int x = 0; x < 2; ++x) recipes[y][x] = RecipesAt(camera, y, x);
  }

  const Size size = image.GetSize();
  const auto samplesOf = [&](int y) { return SpanOf<uint16_t>(BytesOf(image.Row(y))).data(); };
  std::vector<uint32_t> sums(size.width / 2);
  for (int y = 1; y < size.height - 1; ++y) {
    for (int x = 1; x <= 2; ++x) {
      for (const Recipe& recipe : recipes[y % kPatternRows][x % 2]) {
        Follow(recipe, {samplesOf(y - 1), samplesOf(y), samplesOf(y + 1)}, x,
               std::span(sums).first((size.width - x) / 2));
      }
    }
  }
}

}  // namespace kovra::raw
