/*
 * Converts between calendar parts and a count of days held in a double, with the time of day as
 * the fraction. Encoding rejects impossible parts, while decoding answers an unusable number with
 * the default parts.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>

namespace kovra {
namespace {

namespace chrono = std::chrono;

constexpr chrono::sys_days kEpoch = chrono::year(1899) / 12 / 30;
constexpr int kSecondsPerDay = 24 * 60 * 60;

constexpr bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::optional<TDateTime> EncodeDateTime(const DateTimeParts& parts) {
  if (!InRange(parts.year, 1, 9999) || !InRange(parts.month, 1, 12) || !InRange(parts.day, 1, 31) ||
      !InRange(parts.hour, 0, 23) || !InRange(parts.minute, 0, 59) ||
      !InRange(parts.second, 0, 59)) {
    return std::nullopt;
  }
  const chrono::year_month_day date = chrono::year(parts.year) / parts.month / parts.day;
  // The ranges above let through days that the month lacks, such as 31 April.
  if (!date.ok()) return std::nullopt;

  const double seconds = (parts.hour * 60 + parts.minute) * 60 + parts.second;
  // Noon on 1 January 1900 gives 2 + 43200 / 86400 = 2.5.
  return static_cast<double>((chrono::sys_days(date) - kEpoch).count()) + seconds / kSecondsPerDay;
}

DateTimeParts DecodeDateTime(TDateTime moment) {
  constexpr double kMostDays = 3e6;
  // Written as a negated comparison, the test also catches NaN, for which every comparison is
  // false.
  if (!(std::abs(moment) < kMostDays)) return {};

  // Rounding to whole seconds before the split lets a moment just short of midnight carry into the
  // next day.
  const chrono::sys_seconds time = kEpoch + chrono::seconds(std::llround(moment * kSecondsPerDay));
  // Floor picks the earlier day before the epoch too, so seconds is never negative: -0.25 becomes
  // 18:00 on 29 December 1899.
  const chrono::sys_days day = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date(day);
  const int seconds = static_cast<int>((time - day).count());
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day())),
          .hour = seconds / 3600,
          .minute = seconds / 60 % 60,
          .second = seconds % 60};
}

TDateTime Today() {
  const DateTimeParts now = LocalTime();
  return EncodeDateTime({.year = now.year, .month = now.month, .day = now.day}).value_or(0);
}

}  // namespace kovra
