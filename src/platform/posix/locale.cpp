// What depends on the user's settings: the code page, the system colours and the local time.
#include <algorithm>
#include <bit>
#include <ctime>

#include "platform/color.h"
#include "platform/date_time.h"
#include "platform/text.h"

namespace kovra {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCode = 0x10FFFF;

// Clearing the low ten bits leaves the start of a block of 1024 units, so 0xD83D gives 0xD800, a
// high surrogate.
constexpr bool IsSurrogate(char32_t unit, char32_t kind) { return (unit & ~0x3FFu) == kind; }

// Takes at least one byte on each call, so that the loop in Widen ends. A byte that breaks a
// sequence stays in the text and is read next as a lead of its own.
char32_t TakeUtf8(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text.front());
  text.remove_prefix(1);
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return kReplacement;

  // The count of leading ones is the length of the sequence. 0xE2 has three, and 0x7F >> 3 keeps
  // its low four bits, which are 2.
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (text.empty() || (text.front() & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  return code < 0x80 || code > kLastCode ? kReplacement : code;
}

void AppendUtf8(std::string& text, char32_t code) {
  const int trailing = code < 0x80 ? 0 : code < 0x800 ? 1 : code < kFirstPaired ? 2 : 3;
  // The cast to char keeps the low byte of the marker. U+20AC has two trailing bytes: 0xFF80 >> 2
  // ends in 0xE0, and with the top bits, 2, the lead is 0xE2; 0x82 and 0xAC follow.
  const char32_t marker = trailing == 0 ? 0 : 0xFF80 >> trailing;
  text += static_cast<char>(marker | code >> 6 * trailing);
  for (int i = trailing - 1; i >= 0; --i) text += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
}

}  // namespace

WideString Widen(std::string_view text) {
  WideString wide;
  while (!text.empty()) {
    char32_t code = TakeUtf8(text);
    if (code >= kFirstPaired) {
      // U+1F600 less 0x10000 is 0xF600, whose upper bits, 0x3D, give 0xD83D. The low ten bits,
      // 0x200, are the same with or without the subtraction and give 0xDE00.
      wide += static_cast<char16_t>(kHighSurrogate + ((code - kFirstPaired) >> 10));
      code = kLowSurrogate + (code & 0x3FF);
    }
    wide += static_cast<char16_t>(code);
  }
  return wide;
}

std::string Narrow(WideStringView text) {
  std::string narrow;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (IsSurrogate(code, kHighSurrogate) && i + 1 < text.size() &&
        IsSurrogate(text[i + 1], kLowSurrogate)) {
      // The increment consumes the second half of the pair, which the loop would otherwise meet as
      // a lone surrogate.
      code = kFirstPaired + ((code & 0x3FF) << 10 | (text[++i] & 0x3FF));
    } else if (IsSurrogate(code, kHighSurrogate) || IsSurrogate(code, kLowSurrogate)) {
      code = '?';
    }
    AppendUtf8(narrow, code);
  }
  return narrow;
}

// There is no colour scheme here; every system colour is the usual gray of a button.
TColor ColorToRGB(TColor color) { return color < 0 ? 0xF0F0F0 : color; }

DateTimeParts LocalTime() {
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  localtime_r(&seconds, &now);
  // The C library counts years from 1900 and months from 0, and may report second 60 for a leap
  // second.
  return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
          now.tm_hour,        now.tm_min,     std::min(now.tm_sec, 59)};
}

}  // namespace kovra
