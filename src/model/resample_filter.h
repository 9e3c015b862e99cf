// The filters through which a picture can be brought to another size.
#pragma once

#include <cstdint>

namespace kovra {

enum class TResampleFilter : uint8_t {
  rfNone,
  rfTriangle,
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,
  rfLinear,
  rfFastLinear,
  rfBilinear,
  rfBicubic,
  rfProjectBW,  // To one bit; black wins, so thin black lines survive shrinking.
  rfProjectWB,  // White wins.
};
using enum TResampleFilter;

}  // namespace kovra
