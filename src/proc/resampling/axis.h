// One direction of a separable filter: how each pixel of the result comes from a run of pixels.
#pragma once

#include <memory>
#include <vector>

#include "proc/resampling/kernels.h"

namespace kovra {

class Axis {
 public:
  // Both passes may read, and Across may write, this many bytes beyond the end of a row.
  static constexpr int kSpareBytes = 16;

  struct Run {
    int first;
    int count;
  };

  virtual ~Axis() = default;

  std::span<const Run> Runs() const { return runs_; }

  // Scales one row.
  virtual void Across(TKvPixelFormat format, const uint8_t* in, uint8_t* out) const = 0;

  // Mixes row y of the result from the rows of its run.
  virtual void Down(TKvPixelFormat format, int y, std::span<const uint8_t* const> rows,
                    ByteSpan out) const = 0;

 protected:
  std::vector<Run> runs_;
};

// Weights from a kernel, with the picture mirrored at its edges.
std::unique_ptr<Axis> KernelAxis(int sourceLength, int destLength, FilterKernel kernel);

// The plain average of each run.
std::unique_ptr<Axis> AveragingAxis(std::span<const Axis::Run> runs);

// Linear interpolation between two neighbours, with the step from the first one rounded like this.
enum class StepRounding : uint8_t { kTowardZero, kDown };
std::unique_ptr<Axis> InterpolatingAxis(int sourceLength, int destLength, StepRounding rounding);

}  // namespace kovra
