// Questions about paths and addresses that need only their text.
#pragma once

#include "platform/text.h"

namespace kovra {

// Null when the text lacks the character. The terminating zero can be found too.
const char16_t* WideStrScan(const char16_t* text, char16_t ch);

// The position, counted from 1, of the last character that is a delimiter; 0 when there is none.
int WideLastDelimiter(WideStringView delimiters, WideStringView text);

// Takes the text up to the next separator, and the separator, off the front of `rest`.
WideStringView TakeItem(WideStringView& rest, char16_t separator);

struct TCvFile {
  TCvFile() = delete;

  // Up to and including the last backslash, colon or slash.
  static WideString DirectoryOf(WideStringView path);
  static bool IsURL(WideStringView text);

  // An empty path stays empty.
  static WideString IncludeTrailingPathDelimiter(WideStringView path);
  static WideString IncludeTrailingURLDelimiter(WideStringView path);
};

}  // namespace kovra
