// 8-bit text in the system code page (UTF-8 outside Windows), and UTF-16 text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovra {

using WideString = std::u16string;
using WideStringView = std::u16string_view;

WideString Widen(std::string_view text);

// Characters that the code page lacks become '?'.
std::string Narrow(WideStringView text);

// Nothing when the code page cannot express the text.
std::optional<std::string> NarrowExactly(WideStringView text);

// These know ASCII letters only, so that no result depends on the host's locale.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Without leading and trailing blanks and control characters.
std::string_view Trim(std::string_view text);

// The text before its first zero byte.
inline std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

int StrToIntDef(std::string_view text, int fallback);

// From the last dot of the name's last component, dot included; empty when there is none.
std::string ExtractFileExt(WideStringView fileName);

}  // namespace kovra
