/*
 * Computes the weight that a source pixel gets from its distance to the point being sampled, and
 * pairs each function with the distance it reaches. All but the box are symmetric.
 */
#include "proc/resampling/kernels.h"

#include <array>
#include <numbers>

namespace kovra {

double TriangleKernel(double x) {
  const double t = std::abs(x);
  return t < 1 ? 1 - t : 0;
}

double HermiteKernel(double x) {
  const double t = std::abs(x);
  return t < 1 ? (2 * t - 3) * t * t + 1 : 0;
}

double BellKernel(double x) {
  const double t = std::abs(x);
  if (t < 0.5) return 0.75 - t * t;
  return t < 1.5 ? 0.5 * (t - 1.5) * (t - 1.5) : 0;
}

double BSplineKernel(double x) {
  const double t = std::abs(x);
  if (t < 1) return t * t * t / 2 - t * t + 2.0 / 3;
  return t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0;
}

double Sinc(double x) {
  const double angle = std::numbers::pi * x;
  // The limit at 0 is given outright, since the quotient would be 0 / 0.
  return x == 0 ? 1 : std::sin(angle) / angle;
}

double Lanczos3Kernel(double x) {
  const double t = std::abs(x);
  return t < 3 ? Sinc(t) * Sinc(t / 3) : 0;
}

// With B = C = 1/3.
double MitchellKernel(double x) {
  // The outer piece is negative, so mixed samples can overshoot their range and have to be clamped
  // by the user of the weights.
  const double t = std::abs(x);
  if (t < 1) return (7 * t * t * t - 12 * t * t + 16.0 / 3) / 6;
  return t < 2 ? (-7.0 / 3 * t * t * t + 12 * t * t - 20 * t + 32.0 / 3) / 6 : 0;
}

// Only one end is included, so a point midway between two pixels takes one of them, not both.
double BoxKernel(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double LinearKernel(double x) { return TriangleKernel(x); }

FilterKernel KernelOf(TResampleFilter filter) {
  // From rfTriangle to rfLinear.
  static constexpr std::array<FilterKernel, 8> kKernels = {{
      {TriangleKernel, 1.0},
      {HermiteKernel, 1.0},
      {BellKernel, 1.5},
      {BSplineKernel, 2.0},
      {Lanczos3Kernel, 3.0},
      {MitchellKernel, 2.0},
      {BoxKernel, 1.0},
      {LinearKernel, 1.0},
  }};
  // The table follows the order of the enumeration; a filter outside that range would index past
  // it.
  return kKernels[static_cast<size_t>(filter) - static_cast<size_t>(rfTriangle)];
}

}  // namespace kovra
