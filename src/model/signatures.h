// The signatures of the library's own file formats.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kRawBitmapSignature = "TKVBITMAPRAW";

}  // namespace kovra
