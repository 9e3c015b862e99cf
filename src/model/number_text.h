// Numbers as text of a fixed width.
#pragma once

#include <cstdint>
#include <string>

namespace kovra {

// The high four bits come first: 200 is 12 * 16 + 8 and gives "C8".
inline std::string HexByte(uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

// Text that already has the length or more comes back whole, never cut.
inline std::string PadLeft(std::string text, size_t length, char pad) {
  if (text.size() < length) text.insert(0, length - text.size(), pad);
  return text;
}

inline std::string TwoDigits(int value) { return PadLeft(std::to_string(value), 2, '0'); }

}  // namespace kovra
