// Metadata longer than one JPEG segment, and EXIF data behind another APP1 segment, in the files
// that kovra4Save wrote, as ExifTool and exiv2 read them.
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

fs::path Fixture(const std::string& name) { return FixturePath("long_metadata/" + name); }

fs::path Saved(const fs::path& source, const std::string& type) {
  fs::path saved = ScratchPath("long-" + source.filename().string() + "." + type);
  EXPECT_EQ(kovra4Save(FileBlock(source).Handle(), saved.c_str()), KOVRA_OK);
  return saved;
}

std::string ExifFields(const fs::path& file) {
  return ExifToolTags("-n -@ " + Quoted(Fixture("exif.args")), file);
}

// A few of them as exiv2 reads them.
std::string Exiv2Fields(const fs::path& file) {
  std::string keys;
  for (const char* key : {"Image.Make", "Image.Model", "Image.Copyright", "Photo.DateTimeOriginal",
                          "Photo.UserComment", "GPSInfo.GPSLatitude"}) {
    keys += std::string(" -K Exif.") + key;
  }
  return RunTool("exiv2 -q -Pkt" + keys + " " + Quoted(file));
}

// What ExifTool finds wrong with the file's structure and values, but for tags that the parameters
// have no place for.
std::string Warnings(const fs::path& file) {
  std::istringstream lines(RunTool("exiftool -a -s -validate -warning " + Quoted(file)));
  std::string said;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Warning") && line.find("Missing required") == std::string::npos) {
      said += line + "\n";
    }
  }
  return said;
}

// The saves of a JPEG file keep the EXIF data, and so the next saves too.
TEST(LongMetadata, KeepsTheExifFieldsWhenTheThumbnailNoLongerFits) {
  const fs::path source = Fixture("noise-thumbnail.jpg");
  const fs::path once = Saved(source, "jpg");
  for (const fs::path& saved : {once, Saved(once, "jpg")}) {
    EXPECT_EQ(ExifFields(saved), ExifFields(source)) << saved.filename();
    EXPECT_EQ(Exiv2Fields(saved), Exiv2Fields(source));
    EXPECT_EQ(Warnings(saved), "");
  }
}

// The one field that no segment could hold besides the others is the one left out.
TEST(LongMetadata, LeavesOutADescriptionThatFillsTheSegment) {
  const fs::path source = Fixture("long-description.tif");
  const std::string fields = ExifFields(source);
  const size_t description = fields.find("[IFD0]          ImageDescription");
  ASSERT_NE(description, std::string::npos);
  const std::string others =
      fields.substr(0, description) + fields.substr(fields.find('\n', description) + 1);

  const fs::path saved = Saved(source, "jpg");
  EXPECT_EQ(ExifFields(saved), others);
  EXPECT_EQ(Exiv2Fields(saved), Exiv2Fields(source));
  EXPECT_EQ(Warnings(saved), "");
  EXPECT_EQ(ExifFields(Saved(source, "tif")), fields);
}

struct Case {
  const char* source;
  const char* type;
  size_t properties = 0;  // With the toolkit's name.
};

std::string CaseName(const testing::TestParamInfo<Case>& test) {
  std::string name = std::string(test.param.source) + "_as_" + test.param.type;
  std::ranges::replace(name, '.', '_');
  std::ranges::replace(name, '-', '_');
  return name;
}

// The datasets but the version of the record, which our TIFF files have and JPEG files do not.
std::string Datasets(const fs::path& file) {
  std::istringstream lines(RunTool("exiv2 -pi " + Quoted(file)));
  std::string datasets;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("Iptc.Application2.RecordVersion ")) datasets += line + "\n";
  }
  return datasets;
}

std::string IptcFields(const fs::path& file) {
  return ExifToolTags("-IPTC:all -x IPTC:ApplicationRecordVersion", file);
}

// ExifTool spreads them over two APP13 segments; a TIFF file holds them in one tag.
class LongIptc : public testing::TestWithParam<Case> {};

TEST_P(LongIptc, KeepsEveryDataSet) {
  const fs::path source = Fixture(GetParam().source);
  const fs::path saved = Saved(source, GetParam().type);
  EXPECT_EQ(IptcFields(saved), IptcFields(source));
  if (saved.extension() == ".jpg") {
    EXPECT_EQ(Warnings(saved), "");
    const std::string datasets = Datasets(saved);
    EXPECT_EQ(datasets, Datasets(source));
    EXPECT_EQ(std::ranges::count(datasets, '\n'), 1001);
  }
}

constexpr Case kIptcCases[] = {
    {"many-keywords.jpg", "jpg"},
    {"many-keywords.jpg", "tif"},
    {"many-keywords.jpg", "psd"},
    {"many-keywords.tif", "jpg"},
};

INSTANTIATE_TEST_SUITE_P(Exports, LongIptc, testing::ValuesIn(kIptcCases), CaseName);

// In any order, and but for the name of the extension, the digest of however the writer laid it
// out.
std::set<std::string> XmpFields(const fs::path& file) {
  std::istringstream lines(ExifToolTags("-XMP:all", file));
  std::set<std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("[XMP-xmpNote]   HasExtendedXMP ")) fields.insert(line);
  }
  return fields;
}

// ExifTool moves a long property to the extension of the packet, a TIFF file has room for it in
// the packet.
class LongXmp : public testing::TestWithParam<Case> {};

TEST_P(LongXmp, KeepsEveryProperty) {
  const fs::path source = Fixture(GetParam().source);
  const fs::path saved = Saved(source, GetParam().type);
  const std::set<std::string> fields = XmpFields(source);
  ASSERT_EQ(fields.size(), GetParam().properties);
  EXPECT_EQ(XmpFields(saved), fields);
  if (saved.extension() == ".jpg") {
    EXPECT_EQ(Warnings(saved), "");
    EXPECT_EQ(XmpFields(Saved(saved, "jpg")), fields);
    EXPECT_EQ(XmpFields(Saved(saved, "tif")), fields);
  }
}

constexpr Case kXmpCases[] = {
    {"long-xmp.jpg", "jpg", 3},    {"long-xmp.jpg", "tif", 3},   {"long-xmp.tif", "jpg", 3},
    {"three-parts.tif", "jpg", 4}, {"attributes.tif", "jpg", 4},
};

INSTANTIATE_TEST_SUITE_P(Exports, LongXmp, testing::ValuesIn(kXmpCases), CaseName);

// The largest property goes to the extension, which exiv2 does not read, and the others stay.
TEST(LongMetadata, KeepsWhatFitsInTheXmpPacketItself) {
  const struct {
    const char* source;
    std::vector<std::string> kept;
    std::string moved;
  } kCases[] = {
      {"three-parts.tif", {"Xmp.dc.title", "Xmp.dc.description"}, "Xmp.dc.rights"},
      {"attributes.tif", {"Xmp.dc.title", "Xmp.xmp.Label"}, "Xmp.photoshop.Instructions"},
  };
  for (const auto& [source, kept, moved] : kCases) {
    const std::string packet = RunTool("exiv2 -px " + Quoted(Saved(Fixture(source), "jpg")));
    for (const std::string& key : kept) EXPECT_NE(packet.find(key + " "), std::string::npos) << key;
    EXPECT_EQ(packet.find(moved + " "), std::string::npos) << moved;
    EXPECT_NE(packet.find("Xmp.xmpNote.HasExtendedXMP "), std::string::npos) << source;
  }
}

// The XMP segment comes first; the EXIF data still gives the fields and the thumbnail.
TEST(LongMetadata, FindsExifBehindAnXmpSegment) {
  const fs::path source = Fixture("exif-last.jpg");
  const std::string fields = ExifFields(source);
  ASSERT_NE(fields.find("Make"), std::string::npos);
  for (const char* type : {"jpg", "tif"}) {
    EXPECT_EQ(ExifFields(Saved(source, type)), fields) << type;
  }
  EXPECT_EQ(ExifToolTags("-XMP-dc:Title", Saved(source, "jpg")),
            ExifToolTags("-XMP-dc:Title", source));
  EXPECT_NE(ExifToolTags("-ThumbnailImage", Saved(source, "jpg")), "");
  EXPECT_NE(ExifToolTags("-PhotoshopThumbnail", Saved(source, "psd")), "");
}

}  // namespace
}  // namespace kovra
