// What the library asks about the system that it runs on.
#pragma once

#include <cstdint>
#include <string>

namespace kovra {

enum class WindowsVersion : uint8_t {
  kUnknown,  // Also every system later than these.
  k95,
  k98,
  kMe,
  kNt4,
  k2000,
  kXp,
  kServer2003,
  kVista,
};

WindowsVersion GetWindowsVersion();

// The same, asked only once.
inline WindowsVersion WindowsVersionCode() {
  static const WindowsVersion version = GetWindowsVersion();
  return version;
}

// Logical dots per inch; these values hold where there is no screen.
struct ScreenResolution {
  int x = 96;
  int y = 96;
};

ScreenResolution GetScreenResolution();

// The short date and the long time, as the user's settings write them.
std::string CurrentDateTimeText();

}  // namespace kovra
