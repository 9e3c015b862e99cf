// The diagnostic log.
#pragma once

#include <string_view>

namespace kovra {

// Appends a dated line to the file that DebugLogFileName names, if it names one. Raises EInOutError
// when that file does not exist or cannot be written.
void WriteDebugLog(std::string_view message);

}  // namespace kovra
