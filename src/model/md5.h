// The MD5 digest, which names the extension of an XMP packet in a JPEG file.
#pragma once

#include <array>
#include <string>

#include "platform/bytes.h"

namespace kovra {

std::array<uint8_t, 16> Md5(ConstByteSpan data);

// In 32 capital hexadecimal digits.
std::string Md5Text(ConstByteSpan data);

}  // namespace kovra
