/*
 * Gives null for any size and depth, so TBitmap::Canvas returns null.
 */
#include "platform/dib_section.h"

namespace kovra {

std::unique_ptr<DibSection> DibSection::Create(Size, int) { return nullptr; }

}  // namespace kovra
