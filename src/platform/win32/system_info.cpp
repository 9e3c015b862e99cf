/*
 * Asks Windows for its version, for the pixel density of the screen, and for the local date and
 * time as text. The functions share no state and can be called in any order. Failure is not
 * reported separately: it shows as kUnknown, as a default ScreenResolution or as missing text.
 */
#include "platform/system_info.h"

#include "platform/win32/api.h"

namespace kovra {
namespace {

struct KnownVersion {
  DWORD platform;
  DWORD major;
  DWORD minor;
  WindowsVersion code;
};

constexpr KnownVersion kKnownVersions[] = {
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, WindowsVersion::k95},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, WindowsVersion::k98},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 90, WindowsVersion::kMe},
    {VER_PLATFORM_WIN32_NT, 4, 0, WindowsVersion::kNt4},
    {VER_PLATFORM_WIN32_NT, 5, 0, WindowsVersion::k2000},
    {VER_PLATFORM_WIN32_NT, 5, 1, WindowsVersion::kXp},
    {VER_PLATFORM_WIN32_NT, 5, 2, WindowsVersion::kServer2003},
    {VER_PLATFORM_WIN32_NT, 6, 0, WindowsVersion::kVista},
};

}  // namespace

// Platform, major and minor must match a table row exactly. 5.1 gives kXp, while 6.1 has no row
// and gives kUnknown, just as a failed query does.
WindowsVersion GetWindowsVersion() {
  // The query fails unless the structure states its own size beforehand.
  OSVERSIONINFOA info{.dwOSVersionInfoSize = sizeof info};
  if (!GetVersionExA(&info)) return WindowsVersion::kUnknown;
  for (const KnownVersion& known : kKnownVersions) {
    if (known.platform == info.dwPlatformId && known.major == info.dwMajorVersion &&
        known.minor == info.dwMinorVersion) {
      return known.code;
    }
  }
  return WindowsVersion::kUnknown;
}

ScreenResolution GetScreenResolution() {
  const Owned<HDC, DeleteDC> screen(CreateCompatibleDC(nullptr));
  const int x = GetDeviceCaps(screen.get(), LOGPIXELSX);
  const int y = GetDeviceCaps(screen.get(), LOGPIXELSY);
  // A density that is not positive discards the other one too, so a caller gets two measured
  // values or the defaults, not a mixture.
  return x > 0 && y > 0 ? ScreenResolution{x, y} : ScreenResolution{};
}

std::string CurrentDateTimeText() {
  constexpr int kRoom = 128;
  SYSTEMTIME now;
  // One reading of the clock serves both texts, so they cannot fall on different sides of
  // midnight.
  GetLocalTime(&now);
  // The zeroed last byte is kept out of the room that is passed on, so both texts stay terminated.
  char date[kRoom] = {};
  char time[kRoom] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, kRoom - 1);
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, kRoom - 1);
  return std::string(date) + ' ' + time;
}

}  // namespace kovra
