/*
 * Cuts and joins paths by looking at their characters alone, without touching the disk. TakeItem
 * and WideLastDelimiter do the searching.
 */
#include "host/path_functions.h"

#include <algorithm>

namespace kovra {
namespace {

WideString EndedWith(WideStringView path, char16_t delimiter) {
  WideString result(path);
  if (!path.empty() && !path.ends_with(delimiter)) result += delimiter;
  return result;
}

}  // namespace

const char16_t* WideStrScan(const char16_t* text, char16_t ch) {
  using Traits = WideString::traits_type;
  // The extra 1 brings the terminating zero into the search.
  return Traits::find(text, Traits::length(text) + 1, ch);
}

int WideLastDelimiter(WideStringView delimiters, WideStringView text) {
  for (size_t position = text.size(); position > 0; --position) {
    const char16_t ch = text[position - 1];
    if (ch != 0 && delimiters.find(ch) != WideStringView::npos) return static_cast<int>(position);
  }
  return 0;
}

WideStringView TakeItem(WideStringView& rest, char16_t separator) {
  const WideStringView item = rest.substr(0, rest.find(separator));
  // Without a separator the item is the whole rest, and the minimum keeps the cut from running
  // past the end. `a|b` yields `a`, then `b`, then nothing.
  rest.remove_prefix(std::min(item.size() + 1, rest.size()));
  return item;
}

WideString TCvFile::DirectoryOf(WideStringView path) {
  // A position counted from 1 is also the length up to and including the delimiter: 5 for
  // `C:\a\b.bmp`, which leaves `C:\a\`.
  return WideString(path.substr(0, WideLastDelimiter(u"\\:/", path)));
}

bool TCvFile::IsURL(WideStringView text) {
  constexpr std::string_view kScheme = "http://";
  return SameText(Narrow(text.substr(0, kScheme.size())), kScheme);
}

WideString TCvFile::IncludeTrailingPathDelimiter(WideStringView path) {
  return EndedWith(path, u'\\');
}

WideString TCvFile::IncludeTrailingURLDelimiter(WideStringView path) {
  return EndedWith(path, u'/');
}

}  // namespace kovra
