/*
 * Reports colour management as not loaded and gives null for every profile.
 */
#include "platform/color_management.h"

namespace kovra {

bool LoadColorManagement() { return false; }

std::unique_ptr<ColorProfile> ColorProfile::Open(ConstByteSpan) { return nullptr; }

std::unique_ptr<ColorProfile> ColorProfile::OpenStandardRGB() { return nullptr; }

}  // namespace kovra
