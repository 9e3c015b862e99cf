// The matrices that turn the colours of unusual sensors into red, green and blue.
#pragma once

#include "codecs/lib/raw/camera.h"

namespace kovra::raw {

inline constexpr ColorMatrix kE950Matrix = {{{-1.93628f, 1.800443f, -1.448486f, 2.584324f},
                                             {1.405365f, -0.524955f, -0.28909f, 0.40868f},
                                             {-1.204965f, 1.082304f, 2.941367f, -1.818705f}}};

inline constexpr ColorMatrix kF828Matrix = {{{1.321918f, 0, 0.149829f, -0.471747f},
                                             {-0.288764f, 1.129213f, -0.486517f, 0.646067f},
                                             {0.061336f, -0.199343f, 1.138007f, 0}}};

inline constexpr ColorMatrix kSigmaMatrix = {{{2.0343955f, -0.727533f, -0.3067457f},
                                              {-0.2287194f, 1.231793f, -0.0028293f},
                                              {-0.0086152f, -0.153336f, 1.1617814f}}};

// Halfway between full saturation and the plain filter colours.
inline constexpr ColorMatrix kDc20Matrix = [] {
  constexpr ColorMatrix kVivid = {
      {{2.25, 0.75, -1.75, -0.25}, {-0.25, 0.75, 0.75, -0.25}, {-0.25, -1.75, 0.75, 2.25}}};
  ColorMatrix mean = {{{1, 0, 0, 0}, {0, 0.5, 0.5, 0}, {0, 0, 0, 1}}};
  for (size_t row = 0; row < mean.size(); ++row) {
    for (int c = 0; c < kMaxColors; ++c) mean[row][c] = (mean[row][c] + kVivid[row][c]) / 2;
  }
  return mean;
}();

// For a typical sensor of green, magenta, cyan and yellow filters.
ColorMatrix BuildCMYMatrix();

}  // namespace kovra::raw
