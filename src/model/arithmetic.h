// Small numeric routines. Pixel arithmetic truncates; where it rounds, ties go to the even side.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <utility>

#include "platform/bytes.h"

namespace kovra {

// Defined for every value: what an int cannot hold, NaN included, gives INT_MIN.
inline int Trunc(double value) { return _mm_cvttsd_si32(_mm_set_sd(value)); }
inline int Round(double value) { return _mm_cvtsd_si32(_mm_set_sd(value)); }

inline int CeilInt(double value) { return Trunc(__builtin_ceil(value)); }
inline int FloorInt(double value) { return Trunc(__builtin_floor(value)); }

template <std::integral T>
constexpr T CeilDiv(T value, std::type_identity_t<T> divisor) {
  return value / divisor + (value % divisor > 0 ? 1 : 0);
}

constexpr int IntMin(int a, int b) { return std::min(a, b); }
constexpr int IntMax(int a, int b) { return std::max(a, b); }
constexpr double DoubleMin(double a, double b) { return a < b ? a : b; }
constexpr double DoubleMax(double a, double b) { return a > b ? a : b; }

// Unlike std::clamp it allows crossed limits: the low one wins.
constexpr int IntLimit(int value, int low, int high) {
  return value <= low ? low : std::min(value, high);
}

constexpr uint8_t ClampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

constexpr int ChooseInt(bool first, int a, int b) { return first ? a : b; }
constexpr double ChooseFloat(bool first, double a, double b) { return first ? a : b; }
constexpr char ChooseChar(bool first, char a, char b) { return first ? a : b; }

constexpr void SwapInt(int& a, int& b) { std::swap(a, b); }
constexpr void SwapByte(uint8_t& a, uint8_t& b) { std::swap(a, b); }

constexpr void OrderRect(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
}

constexpr uint16_t SwapWord(uint16_t value) { return ByteSwap(value); }
constexpr uint32_t SwapDWord(uint32_t value) { return ByteSwap(value); }
constexpr uint16_t SwapWordIf(uint16_t value, bool swap) { return swap ? SwapWord(value) : value; }
constexpr uint32_t SwapDWordIf(uint32_t value, bool swap) {
  return swap ? SwapDWord(value) : value;
}

// The length of the lowest run of set bits.
constexpr int BitFieldWidth(uint32_t mask) {
  return mask == 0 ? 0 : std::countr_one(mask >> std::countr_zero(mask));
}

// The bits that index so many colours; -1 for none.
constexpr int ColorCountToBits(uint32_t count) {
  return count == 0 ? -1 : static_cast<int>(std::bit_width(count - 1));
}

double IntPowerReal(double base, int exponent);
double RealPower(double base, double exponent);
double DoublePower(double base, double exponent);

// Up to 15 significant digits, with a decimal point whatever the locale.
std::string FloatToStrDot(double value);

// Takes a point or a comma as the decimal separator.
double StrToFloatAnySeparator(std::string_view text, double fallback);

}  // namespace kovra
