/*
 * Builds and takes apart the bar-separated filter texts. JoinFilters writes pairs from fixed lists
 * and FiltersOfFormatTable writes them from the format table, while SplitFilters turns such a text
 * back into views that FileFilter can search by extension. TakeItem does the cutting at both
 * levels, at bars between fields and at semicolons between patterns.
 */
#include "host/file_filters.h"

#include "host/path_functions.h"
#include "io/file_formats.h"

namespace kovra {

std::string FileFilter::FirstExtension() const {
  WideStringView rest = patterns;
  return ExtractFileExt(TakeItem(rest, u';'));
}

bool FileFilter::Lists(std::string_view extension) const {
  for (WideStringView rest = patterns; !rest.empty();) {
    if (SameText(ExtractFileExt(TakeItem(rest, u';')), extension)) return true;
  }
  return false;
}

WideString JoinFilters(std::span<const FileFilter> filters, const DescribeFilter& describe) {
  WideString text;
  for (const FileFilter& filter : filters) {
    text.append(describe ? describe(filter.description) : WideString(filter.description));
    text.append(u"|").append(filter.patterns).append(u"|");
  }
  return text;
}

std::vector<FileFilter> SplitFilters(WideStringView text) {
  // Braces evaluate from left to right, so the first TakeItem yields the description and the
  // second its patterns. `a|*.x` gives one pair, with or without a last bar.
  std::vector<FileFilter> filters;
  while (!text.empty()) filters.push_back({TakeItem(text, u'|'), TakeItem(text, u'|')});
  return filters;
}

WideString FiltersOfFormatTable(FileUse use) {
  UpdateGIFFormatEntry();
  std::string text;
  for (const TKvFileFormatEntry& row : FileFormatTable()) {
    if (use == FileUse::kOpen ? row.ReadProc == nullptr : row.WriteProc == nullptr) continue;
    text += row.FullName + " (" + row.Extensions + ")|";
    for (int i = 0; i < FileFormatExtensionCount(row.FileType); ++i) {
      text += (i == 0 ? "*." : ";*.") + LowerCase(GetFileFormatExtension(row.FileType, i));
    }
    text += '|';
  }
  return Widen(text);
}

}  // namespace kovra
