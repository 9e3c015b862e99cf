/*
 * Converts and compares text without regard to the locale. Letter case, trimming and number
 * parsing work on bytes, while NarrowExactly and ExtractFileExt take UTF-16 and rely on Narrow.
 */
#include "platform/text.h"

#include <algorithm>
#include <charconv>

namespace kovra {
namespace {

std::string ShiftLetters(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    // Bytes of multibyte UTF-8 characters lie outside both letter ranges and pass unchanged.
    if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
  }
  return result;
}

}  // namespace

std::optional<std::string> NarrowExactly(WideStringView text) {
  std::string narrow = Narrow(text);
  // Converting back exposes any loss: a lone surrogate becomes '?', which no longer matches.
  if (Widen(narrow) != text) return std::nullopt;
  return narrow;
}

std::string LowerCase(std::string_view text) { return ShiftLetters(text, 'A', 'a'); }

std::string UpperCase(std::string_view text) { return ShiftLetters(text, 'a', 'A'); }

bool SameText(std::string_view a, std::string_view b) { return LowerCase(a) == LowerCase(b); }

std::string_view Trim(std::string_view text) {
  // Where char is signed, bytes from 0x80 up would be negative and count as blanks without the
  // cast.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

int StrToIntDef(std::string_view text, int fallback) {
  text = Trim(text);
  // from_chars accepts a minus sign but no plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Text with a rest, such as "12px", empty text and numbers too large for int all give the
  // fallback.
  return error == std::errc() && stop == end ? value : fallback;
}

std::string ExtractFileExt(WideStringView fileName) {
  // Searching for separators too keeps a folder's dot out: "a.b/c" stops at the slash and gives
  // nothing, while "a.tar.gz" gives ".gz".
  const size_t last = fileName.find_last_of(u".\\/:");
  if (last == WideStringView::npos || fileName[last] != u'.') return {};
  return Narrow(fileName.substr(last));
}

}  // namespace kovra
