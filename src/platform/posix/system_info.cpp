/*
 * Answers with fixed values for the system version and the screen, and formats the local time in
 * one fixed layout.
 */
#include "platform/system_info.h"

#include <cstdio>

#include "platform/date_time.h"

namespace kovra {

WindowsVersion GetWindowsVersion() { return WindowsVersion::kUnknown; }

ScreenResolution GetScreenResolution() { return {}; }

std::string CurrentDateTimeText() {
  const DateTimeParts now = LocalTime();
  char text[80];
  // Fields are padded with zeros, so month 3 appears as 03.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

}  // namespace kovra
