// The value representation that the DICOM standard gives each tag.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovra {

// The group in the high half, the element in the low one.
using DicomTag = uint32_t;

// Beside the standard's codes: one that the tag does not settle, and that of items and delimiters.
inline constexpr std::string_view kUnsettledVR = "xs";
inline constexpr std::string_view kItemVR = "!!";

std::string_view DictionaryVR(DicomTag tag);

}  // namespace kovra
