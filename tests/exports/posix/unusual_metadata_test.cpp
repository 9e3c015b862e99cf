// Unusual but legal metadata that kovra4Save keeps, as ExifTool reads it in the source and in what
// we wrote, from files of either byte order that ExifTool and exiv2 built.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "kovra.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/posix/tools.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(const std::string& name) { return FixturePath("unusual/" + name); }

fs::path Saved(const fs::path& source, const std::string& type) {
  fs::path saved = ScratchPath("unusual-" + source.filename().string() + "." + type);
  EXPECT_EQ(kovra4Save(FileBlock(source).Handle(), saved.c_str()), KOVRA_OK);
  return saved;
}

// What ExifTool's validation says of the saved file and not of its source, but for the tags that
// the parameters have no place for, or that a file of the source's format need not have.
std::string NewWarnings(const fs::path& source, const fs::path& saved) {
  const auto warnings = [](const fs::path& file) {
    std::istringstream lines(ExifToolTags("-validate -warning", file));
    std::set<std::string> said;
    for (std::string line; std::getline(lines, line);) {
      const bool warned = line.find(" Warning ") != std::string::npos;
      if (warned && line.find("Missing required") == std::string::npos) said.insert(line);
    }
    return said;
  };
  const std::set<std::string> before = warnings(source);
  std::string added;
  for (const std::string& line : warnings(saved)) {
    if (!before.contains(line)) added += line + "\n";
  }
  return added;
}

struct Case {
  const char* source;
  const char* type;
};

class UnusualMetadata : public testing::TestWithParam<Case> {};

// Fractions over zero, at the ends of their range and below a millionth, and UNICODE comments whose
// last unit has a zero byte.
TEST_P(UnusualMetadata, KeepsEveryFieldAsTheSourceHasIt) {
  const fs::path source = Fixture(GetParam().source);
  const fs::path saved = Saved(source, GetParam().type);
  const std::string fields = "-n -@ " + Quoted(Fixture("fields.args"));
  EXPECT_EQ(ExifToolTags(fields, saved), ExifToolTags(fields, source));
  EXPECT_EQ(NewWarnings(source, saved), "");
}

constexpr Case kCases[] = {
    {"II-e.jpg", "jpg"}, {"II-e.jpg", "tif"}, {"II-a.jpg", "jpg"}, {"II-a.jpg", "tif"},
    {"MM-e.jpg", "jpg"}, {"MM-e.jpg", "tif"}, {"MM-a.jpg", "jpg"}, {"MM-a.jpg", "tif"},
    {"II-e.tif", "tif"}, {"II-e.tif", "jpg"}, {"II-a.tif", "tif"}, {"II-a.tif", "jpg"},
    {"MM-e.tif", "tif"}, {"MM-e.tif", "jpg"}, {"MM-a.tif", "tif"}, {"MM-a.tif", "jpg"},
};

INSTANTIATE_TEST_SUITE_P(Exports, UnusualMetadata, testing::ValuesIn(kCases), [](const auto& test) {
  std::string name = std::string(test.param.source) + "_as_" + test.param.type;
  std::ranges::replace(name, '.', '_');
  std::ranges::replace(name, '-', '_');
  return name;
});

// The resolution resource has a one-character name, and other resources follow it.
TEST(UnusualMetadata, KeepsThePhotoshopResourcesAroundTheResolution) {
  const fs::path source = Fixture("named.jpg");
  const fs::path saved = Saved(source, "jpg");
  EXPECT_EQ(ExifToolTags("-u -Photoshop:all -IPTC:all", saved),
            ExifToolTags("-u -Photoshop:all -IPTC:all", source));
  const auto names = [](const fs::path& file) {
    return RunTool("exiftool -v2 " + Quoted(file) + " | grep -o 'Tag 0x0[34].., Name=.*'");
  };
  EXPECT_EQ(names(saved), names(source));
  EXPECT_EQ(NewWarnings(source, saved), "");
}

// A reader takes the first packet; a TIFF file has room for that one alone.
TEST(UnusualMetadata, KeepsTheOrderOfXmpPackets) {
  const fs::path source = Fixture("two-xmp.jpg");
  for (const fs::path& saved : {Saved(source, "jpg"), Saved(Saved(source, "jpg"), "jpg")}) {
    EXPECT_EQ(ExifToolTags("-XMP:Title", saved), ExifToolTags("-XMP:Title", source));
  }
  EXPECT_EQ(RunTool("exiftool -s3 -XMP:Title " + Quoted(Saved(source, "tif"))), "First\n");
}

// Three segments' worth, from a format that has no segments.
TEST(UnusualMetadata, CarriesALargeProfileIntoJpeg) {
  const fs::path source = Fixture("large.tif");
  const Bytes profile = ReadFileBytes(Fixture("large.icc"));
  for (const fs::path& saved : {Saved(source, "jpg"), Saved(Saved(source, "jpg"), "jpg")}) {
    EXPECT_EQ(RunTool("exiftool -b -ICC_Profile " + Quoted(saved)), AsText(profile));
    EXPECT_EQ(NewWarnings(source, saved), "");
  }
}

}  // namespace
}  // namespace kovra
