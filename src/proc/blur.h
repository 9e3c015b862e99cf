// Convolution: the Gaussian blur and the filters of three by three weights.
#pragma once

#include <array>
#include <string_view>

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

struct TKvFilter3x3 {
  std::array<int32_t, 9> Values;  // The top row first.
  int32_t Divisor;                // 0 stands for 1.
};

inline constexpr std::array<TKvFilter3x3, 9> PredefinedFilters = {{
    {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},
    {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1},
    {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1},
    {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1},
    {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
    {{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
    {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16},
}};

inline constexpr std::array<std::string_view, PredefinedFilters.size()> PredefinedFilterNames = {
    "None",        "Blur",        "Edges",      "Emboss",     "High Pass 1",
    "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2",
};

inline constexpr size_t kBlurFilterIndex = 1;

// For kv8g. The rectangle is clipped; pixels around it are read, and the edge pixels repeat.
void ApplyFilter3x3(TKvBitmap& bitmap, const TKvFilter3x3& filter, Rect rect);

struct TKvGaussianKernel {
  static constexpr int kMaxReach = 100;

  int Reach = 1;
  std::array<int32_t, kMaxReach + 1> Weights{};  // By distance from the centre, in 1/65536.
};

// The radius is the standard deviation; with 0 the kernel changes nothing.
TKvGaussianKernel BuildGaussianKernel(double radius);

// Both rows have the same length and may be the same. The end pixels repeat.
void BlurRow24(const TKvGaussianKernel& kernel, std::span<const TRGBPixel> source,
               std::span<TRGBPixel> dest);
void BlurRow8(const TKvGaussianKernel& kernel, ConstByteSpan source, ByteSpan dest);

// For kv8g and kv24RGB, and a radius above 0.
void GaussianBlur(TKvBitmap& bitmap, double radius, TKvProgressRecord& progress);

// For kv8g. The rectangle is clipped, and blurred as if nothing lay around it.
void GaussianBlurRect8(TKvBitmap& bitmap, Rect rect, double radius);

}  // namespace kovra
