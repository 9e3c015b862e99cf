// The weighting functions of the resampling filters. Their argument is a distance in pixels.
#pragma once

#include <cmath>

#include "proc/resample.h"

namespace kovra {

double TriangleKernel(double x);
double HermiteKernel(double x);
double BellKernel(double x);
double BSplineKernel(double x);
double Sinc(double x);
double Lanczos3Kernel(double x);
double MitchellKernel(double x);
double BoxKernel(double x);
double LinearKernel(double x);

struct FilterKernel {
  double (*function)(double x);
  double support;  // The function is 0 beyond this distance.
};

// Only for the filters that IsKernelFilter admits.
FilterKernel KernelOf(TResampleFilter filter);

// Cubic convolution (a = -1) at the fraction t of the way from the second of four samples to the
// third.
class CubicWeight {
 public:
  explicit CubicWeight(double t)
      : before_(Outer(t + 1)), after_(Inner(t - 1)), afterNext_(Outer(t - 2)) {}

  // The four weights add up to 1. Weighting differences keeps a flat area exactly flat.
  double operator()(double p0, double p1, double p2, double p3, double min, double max) const {
    const double value = p1 + (p0 - p1) * before_ + (p2 - p1) * after_ + (p3 - p1) * afterNext_;
    return DoubleMin(DoubleMax(value, min), max);
  }

 private:
  static double Inner(double x) {
    x = std::abs(x);
    return x * x * x - 2 * x * x + 1;
  }
  static double Outer(double x) {
    x = std::abs(x);
    return 5 * x * x - x * x * x - 8 * x + 4;
  }

  double before_;
  double after_;
  double afterNext_;
};

}  // namespace kovra
