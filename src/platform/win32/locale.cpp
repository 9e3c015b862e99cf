// What depends on the user's settings: the code page, the system colours and the local time.
#include "platform/color.h"
#include "platform/date_time.h"
#include "platform/text.h"
#include "platform/win32/api.h"

namespace kovra {

WideString Widen(std::string_view text) {
  const int count = static_cast<int>(text.size());
  WideString wide(text.size(), u'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), count, ToNativeBuffer(wide), count));
  return wide;
}

std::string Narrow(WideStringView text) {
  const auto convert = [&](char* out, size_t room) {
    return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<int>(text.size()), out, static_cast<int>(room), nullptr,
                               nullptr);
  };
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), narrow.size());
  return narrow;
}

TColor ColorToRGB(TColor color) {
  return color < 0 ? static_cast<TColor>(GetSysColor(color & 0xFF)) : color;
}

DateTimeParts LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace kovra
