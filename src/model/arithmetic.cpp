/*
 * Computes powers and converts floating-point numbers to and from text. DoublePower settles a zero
 * base and leaves the rest to RealPower, which multiplies for whole exponents and goes through
 * logarithms for others. The text routines rest on to_chars and from_chars, which ignore the
 * locale.
 */
#include "model/arithmetic.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text.h"

namespace kovra {

// Squares the base once per bit of the exponent: 5 is 101 in binary, so the result is base *
// base^4. The 64-bit copy lets the lowest int be negated.
double IntPowerReal(double base, int exponent) {
  double result = 1;
  for (int64_t rest = std::abs(int64_t{exponent}); rest != 0; rest >>= 1, base *= base) {
    if ((rest & 1) != 0) result *= base;
  }
  return exponent < 0 ? 1 / result : result;
}

double RealPower(double base, double exponent) {
  if (base == 0 && exponent > 0) return 0;
  const bool whole =
      std::abs(exponent) <= std::numeric_limits<int>::max() && exponent == Trunc(exponent);
  // The logarithm of a negative base is NaN, so such a base works only with whole exponents.
  return whole ? IntPowerReal(base, Trunc(exponent)) : std::exp(exponent * std::log(base));
}

double DoublePower(double base, double exponent) {
  // A zero base gives 0 for negative exponents too, where RealPower would divide by zero.
  return base == 0 && exponent != 0 ? 0 : RealPower(base, exponent);
}

std::string FloatToStrDot(double value) {
  constexpr int kDigits = 15;
  char buffer[32];
  // The comparison also holds for negative zero, which is thus written without its sign.
  char* end = std::to_chars(buffer, std::end(buffer), value == 0 ? 0.0 : value,
                            std::chars_format::general, kDigits)
                  .ptr;
  const std::string text(buffer, end);
  const size_t e = text.find('e');
  if (e == std::string::npos) return UpperCase(text);
  // Going through an integer drops the padding of the exponent: "1e-07" becomes "1E-7".
  return text.substr(0, e) + 'E' + std::to_string(StrToIntDef(text.substr(e + 1), 0));
}

double StrToFloatAnySeparator(std::string_view text, double fallback) {
  std::string number(Trim(text));
  // from_chars accepts no leading plus.
  if (number.starts_with('+')) number.erase(0, 1);
  if (const size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';

  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value) ? value : fallback;
}

}  // namespace kovra
