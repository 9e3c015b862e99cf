// The README's table of extensions, held against what the engine does with each extension.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "io/built_in_codec.h"
#include "io/file_formats.h"
#include "io/image_io.h"
#include "platform/text.h"
#include "support/paths.h"

namespace kovra {
namespace {

// One row of the table: the extensions that its two columns name.
struct DocumentedFormat {
  std::string name;
  std::vector<std::string> read, written;
};

std::vector<std::string> CodeSpans(std::string_view cell) {
  std::vector<std::string> spans;
  for (size_t start = cell.find('`'); start != std::string_view::npos;) {
    const size_t end = cell.find('`', start + 1);
    if (end == std::string_view::npos) break;
    spans.emplace_back(cell.substr(start + 1, end - start - 1));
    start = cell.find('`', end + 1);
  }
  return spans;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t start = 1; start < row.size();) {
    const size_t end = row.find('|', start);
    if (end == std::string::npos) break;
    cells.push_back(row.substr(start, end - start));
    start = end + 1;
  }
  return cells;
}

// The rows of the first table under the heading "### Extensions".
std::vector<DocumentedFormat> ReadmeTable() {
  std::ifstream readme(CheckoutPath("README.md"));
  std::string line;
  while (std::getline(readme, line) && line != "### Extensions") {
  }
  while (std::getline(readme, line) && !line.starts_with("|---")) {
  }
  std::vector<DocumentedFormat> rows;
  while (std::getline(readme, line) && line.starts_with('|')) {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != 3) ADD_FAILURE() << "A row of the table has no three cells: " << line;
    if (cells.size() != 3) continue;
    rows.push_back({cells[0], CodeSpans(cells[1]), CodeSpans(cells[2])});
  }
  return rows;
}

// What a read of a file with this extension decodes: iifUnknown where it fails, whatever the file.
TKvImageFormat ReadFormat(const std::string& extension) {
  // The engine reads video past the table of formats, through the system's service.
  if (SameText(extension, "AVI")) return iifAVI;
  const TKvFileFormatEntry* row = FindFileFormatByExtension(extension);
  if (row == nullptr || row->ReadProc == nullptr) return iifUnknown;
  // Files of vector objects are recognised, and refused: no view holds them.
  if (row->FileType == iifKVV || row->FileType == iifALL) return iifUnknown;
  const BuiltInCodec& codec = CodecOf(row->FileType);
  return codec.read != nullptr || codec.load != nullptr ? row->FileType : iifUnknown;
}

TKvImageFormat WrittenFormat(const std::string& extension) {
  const TKvImageFormat type = BuiltInSaveFormat("." + extension);
  return CodecOf(type).write != nullptr ? type : iifUnknown;
}

// Every extension that the engine knows by name, without its dot and in capitals.
std::set<std::string> KnownExtensions() {
  std::set<std::string> extensions = {"AVI"};
  for (const TKvFileFormatEntry& row : FileFormatTable()) {
    for (int i = 0; i < FileFormatExtensionCount(row.FileType); ++i)
      extensions.insert(GetFileFormatExtension(row.FileType, i));
  }
  for (const std::string_view extension : FixedSaveExtensions())
    extensions.insert(UpperCase(extension.substr(1)));
  return extensions;
}

TEST(ExtensionTable, NamesWhatTheEngineReadsAndWritesForEachExtension) {
  const std::vector<DocumentedFormat> table = ReadmeTable();
  ASSERT_GT(table.size(), 10u);

  // For each extension, the row that names it in each column.
  std::map<std::string, size_t> readIn, writtenIn;
  std::set<std::string> documented;
  for (size_t row = 0; row < table.size(); ++row) {
    for (const auto& [column, extensions] :
         {std::pair{&readIn, table[row].read}, std::pair{&writtenIn, table[row].written}}) {
      for (const std::string& extension : extensions) {
        EXPECT_TRUE(column->emplace(extension, row).second) << extension << " is in two rows";
        documented.insert(extension);
      }
    }
  }

  // Each row is one format, and no format has two rows.
  std::map<TKvImageFormat, std::string> rowOf;
  std::set<std::string> extensions = KnownExtensions();
  extensions.insert(documented.begin(), documented.end());
  for (const std::string& extension : extensions) {
    for (const auto& [column, format] : {std::pair{&readIn, ReadFormat(extension)},
                                         std::pair{&writtenIn, WrittenFormat(extension)}}) {
      const auto found = column->find(extension);
      const char* use = column == &readIn ? " read" : " written";
      if (format == iifUnknown) {
        EXPECT_TRUE(found == column->end()) << extension << use << " by no format";
        continue;
      }
      if (found == column->end()) {
        ADD_FAILURE() << extension << use << " but not in the table";
        continue;
      }
      const std::string& name = table[found->second].name;
      EXPECT_EQ(rowOf.emplace(format, name).first->second, name) << extension << use;
    }
  }
  std::set<std::string> names;
  for (const auto& [format, name] : rowOf) EXPECT_TRUE(names.insert(name).second) << name;
}

}  // namespace
}  // namespace kovra
