// The metadata of files that kovra4Save wrote, as ExifTool and libtiff read them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "kovra.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(const std::string& name) { return FixturePath("exif/" + name); }

// A line for each field with its directory and value, in the order of the lists.
std::string FieldsOf(const fs::path& file, bool sameFormat) {
  std::string lists = "-@ " + Quoted(Fixture("fields.args"));
  if (sameFormat) lists += " -@ " + Quoted(Fixture("same.args"));
  return ExifToolTags(lists, file);
}

// The lines of what a checker said, on either stream, that match `complaint`. The test fails unless
// the checker ran and said `read`, which it says only once it has read the file.
std::string Said(const std::string& command, const std::string& read,
                 const std::string& complaint) {
  // A checker exits with 1 when it finds what is looked for here; anything else is its failure.
  const std::string output = RunTool(command + " 2>&1 || [ $? = 1 ]");
  EXPECT_NE(output.find(read), std::string::npos) << command << " read nothing:\n" << output;
  std::string lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) {
    if (std::regex_search(line, std::regex(complaint, std::regex::icase))) lines += line + "\n";
  }
  return lines;
}

// What either tool says against the type or the count of a field.
std::string Complaints(const fs::path& file) {
  std::string said = Said("exiftool -validate -warning -a -s " + Quoted(file), "Validate",
                          "non-standard (format|count)");
  // libtiff reads no directory that lacks an image, so the EXIF data of a JPEG file, a TIFF
  // structure without one, is beyond it; the TIFF writer's fields are those of the JPEG writer.
  if (file.extension() == ".tif") {
    // libtiff 4.5 expects a RATIONAL for GainControl, which EXIF and ExifTool have as SHORT.
    said += Said("tiffinfo -D " + Quoted(file), "TIFF Directory",
                 "^(?!.*GainControl).*(wrong data type|null byte)");
  }
  return said;
}

// The second is saved from the first.
std::array<fs::path, 2> SaveTwice(const fs::path& source, const std::string& type) {
  const std::string name = source.stem().string() + "-" + source.extension().string().substr(1);
  const std::array<fs::path, 2> saved = {ScratchPath(name + ".1." + type),
                                         ScratchPath(name + ".2." + type)};
  fs::path from = source;
  for (const fs::path& to : saved) {
    EXPECT_EQ(kovra4Save(FileBlock(from).Handle(), to.c_str()), KOVRA_OK);
    from = to;
  }
  return saved;
}

struct Case {
  const char* source;
  const char* type;  // Of the saved files.
};

class SavedMetadata : public testing::TestWithParam<Case> {};

TEST_P(SavedMetadata, HoldTheFieldsOfTheSourceAndNoOthers) {
  const fs::path source = Fixture(GetParam().source);
  const std::string type = GetParam().type;
  for (const fs::path& saved : SaveTwice(source, type)) {
    SCOPED_TRACE(saved.filename());
    if (type == "psd") {
      EXPECT_EQ(ExifToolTags("-EXIF:all", saved), "");
      continue;
    }
    const bool sameFormat = source.extension() == saved.extension();
    EXPECT_EQ(FieldsOf(saved, sameFormat), FieldsOf(source, sameFormat));
    EXPECT_EQ(Complaints(saved), "");
  }
}

// One profile opens, the other does not.
TEST(SavedMetadata, KeepTheColorProfile) {
  for (const char* name : {"few.jpg", "few.tif", "full.jpg", "full.tif"}) {
    const fs::path source = Fixture(name);
    const std::string profile = RunTool("exiftool -b -ICC_Profile " + Quoted(source));
    ASSERT_FALSE(profile.empty());
    for (const fs::path& saved : SaveTwice(source, source.extension().string().substr(1))) {
      EXPECT_EQ(RunTool("exiftool -b -ICC_Profile " + Quoted(saved)), profile) << saved.filename();
    }
  }
}

constexpr Case kCases[] = {
    {"none.jpg", "jpg"}, {"none.jpg", "tif"}, {"none.tif", "tif"}, {"none.tif", "jpg"},
    {"few.jpg", "jpg"},  {"few.jpg", "tif"},  {"few.tif", "tif"},  {"few.tif", "jpg"},
    {"full.jpg", "jpg"}, {"full.jpg", "tif"}, {"full.tif", "tif"}, {"full.tif", "jpg"},
    {"full.jpg", "psd"}, {"full.tif", "psd"},
};

INSTANTIATE_TEST_SUITE_P(Exports, SavedMetadata, testing::ValuesIn(kCases), [](const auto& test) {
  std::string name = std::string(test.param.source) + "_as_" + test.param.type;
  std::ranges::replace(name, '.', '_');
  return name;
});

}  // namespace
}  // namespace kovra
