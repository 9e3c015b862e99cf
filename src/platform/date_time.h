// Dates and times of day, in local time.
#pragma once

#include <optional>

namespace kovra {

// Whole days since 30 December 1899, plus the fraction of the day.
using TDateTime = double;

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateTimeParts&) const = default;
};

// Nothing when the parts name no moment of the years 1 to 9999.
std::optional<TDateTime> EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime moment);

DateTimeParts LocalTime();
TDateTime Today();

}  // namespace kovra
