// The languages into which the host applications are translated.
#pragma once

#include <iterator>
#include <string_view>

#include "platform/text.h"

namespace kovra {

// Ties each translation's code to its numbers, its Windows language identifier and its names. The
// data sits in two constant arrays that belong together by index: entry i of kNativeLanguageNames
// is the native name for row i of kLanguages. A new language therefore needs an entry at the same
// place in both.
struct recLang {
  std::string_view Code;
  // Counts from 1 in table order, so the row of number n is kLanguages[n - 1]. Inserting a row in
  // the middle would break that.
  int Number;
  // The low 10 bits give the language and the rest its variant: 0x0416 and 0x0816 are both
  // Portuguese, variants 1 and 2. Not unique, as FIN and FST share 0x040B.
  int Locale;  // The Windows language identifier.
  // Empty in most rows. Filled where one language has two regional variants.
  std::string_view DisplayName;
  std::string_view Editions;  // Tags, separated by semicolons.
  // A second numbering, in another order. Several rows have 0, so a search for 0 does not identify
  // a language.
  int SecondNumber;
  std::string_view Name;
};

inline constexpr std::string_view kEveryEdition = "STANDARD;PARTNER";

inline constexpr recLang kLanguages[] = {
    {"ENG", 1, 0x0409, "", kEveryEdition, 25, "English"},
    {"SLO", 2, 0x0424, "", kEveryEdition, 1, "Slovenian"},
    {"CRO", 3, 0x041A, "", kEveryEdition, 2, "Croatian"},
    {"GER", 4, 0x0407, "", kEveryEdition, 3, "German"},
    {"DAN", 5, 0x0406, "", kEveryEdition, 4, "Danish"},
    {"FRA", 6, 0x040C, "", kEveryEdition, 7, "French"},
    {"SPA", 7, 0x040A, "", kEveryEdition, 6, "Spanish"},
    {"ITA", 8, 0x0410, "", kEveryEdition, 8, "Italian"},
    {"FIN", 9, 0x040B, "", kEveryEdition, 10, "Finnish"},
    {"DUT", 10, 0x0413, "", kEveryEdition, 16, "Dutch"},
    {"POR", 11, 0x0816, "Portugese (Portugal)", kEveryEdition, 0, "Portuguese"},
    {"CZE", 12, 0x0405, "", kEveryEdition, 20, "Czech"},
    {"POL", 13, 0x0415, "", kEveryEdition, 11, "Polish"},
    {"HUN", 14, 0x040E, "", kEveryEdition, 9, "Hungarian"},
    {"RUS", 15, 0x0419, "", kEveryEdition, 5, "Russian"},
    {"GRE", 16, 0x0408, "", kEveryEdition, 0, "Greek"},
    {"TUR", 17, 0x041F, "", kEveryEdition, 28, "Turkish"},
    {"SWE", 18, 0x041D, "", kEveryEdition, 19, "Swedish"},
    {"HEB", 19, 0x040D, "", kEveryEdition, 17, "Hebrew"},
    {"SVK", 20, 0x041B, "", kEveryEdition, 12, "Slovak"},
    {"LIT", 21, 0x0427, "", kEveryEdition, 13, "Lithuanian"},
    {"CHI", 22, 0x0404, "Chinese (Taiwan)", kEveryEdition, 14, "Traditional Chinese"},
    {"SCH", 23, 0x0804, "Chinese (PRC)", kEveryEdition, 15, "Simplified Chinese"},
    {"TAI", 24, 0x041E, "", kEveryEdition, 18, "Thai"},
    {"KOR", 25, 0x0412, "", kEveryEdition, 27, "Korean"},
    {"JAP", 26, 0x0411, "", kEveryEdition, 21, "Japanese"},
    {"UKR", 27, 0x0422, "", kEveryEdition, 22, "Ukrainian"},
    {"FST", 28, 0x040B, "", kEveryEdition, 0, "Finnish"},
    {"NOR", 29, 0x0414, "", kEveryEdition, 26, "Norwegian"},
    {"PBR", 30, 0x0416, "Portugese (Brazil)", kEveryEdition, 29, "Portuguese (Brazil)"},
};

// What each language calls itself, in the same order.
inline constexpr WideStringView kNativeLanguageNames[] = {
    u"English",     u"Slovenščina",   u"Hrvatski", u"Deutsch", u"Dansk",
    u"Français",    u"Español",       u"Italiano", u"Suomi",   u"Nederlands",
    u"Português",   u"Česky",         u"Polski",   u"Magyar",  u"Русский",
    u"Ελληνικά",    u"Türkçe",        u"Svenska",  u"עברית",   u"Slovensky",
    u"Lietuviškas", u"繁體中文",      u"简体中文", u"ไทย",     u"한국어",
    u"日本語",      u"По-українськи", u"Suomi",    u"Norsk",   u"Português brasileiro",
};

// Compares only the lengths. Two names in the wrong order would still compile.
static_assert(std::size(kNativeLanguageNames) == std::size(kLanguages));

}  // namespace kovra
