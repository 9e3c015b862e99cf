// The signatures of the library's own file formats.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kRawBitmapSignature = "TKVBITMAPRAW";
inline constexpr std::string_view kLayersSignature = "KOVRAIMLAYERS";
inline constexpr std::string_view kVectorObjectsSignature = "KVV";

inline constexpr char kVectorObjectsExtension[] = "KVV";

}  // namespace kovra
