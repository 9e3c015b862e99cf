// Metadata longer than one JPEG segment, and EXIF data behind another APP1 segment, in the files
// that kovra4Save wrote, as ExifTool and exiv2 read them.
#include <gtest/gtest.h>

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

std::string Exiftool(const std::string& options, const fs::path& file) {
  return RunTool("exiftool -a -G1 -s " + options + " " + Quoted(file));
}

std::string ExifFields(const fs::path& file) {
  return Exiftool("-n -@ " + Quoted(Fixture("exif.args")), file);
}

// The XMP segment comes first; the EXIF data still gives the fields and the thumbnail.
TEST(LongMetadata, FindsExifBehindAnXmpSegment) {
  const fs::path source = Fixture("exif-last.jpg");
  const std::string fields = ExifFields(source);
  ASSERT_NE(fields.find("Make"), std::string::npos);
  for (const char* type : {"jpg", "tif"}) {
    EXPECT_EQ(ExifFields(Saved(source, type)), fields) << type;
  }
  EXPECT_EQ(Exiftool("-XMP-dc:Title", Saved(source, "jpg")), Exiftool("-XMP-dc:Title", source));
  EXPECT_NE(Exiftool("-ThumbnailImage", Saved(source, "jpg")), "");
  EXPECT_NE(Exiftool("-PhotoshopThumbnail", Saved(source, "psd")), "");
}

}  // namespace
}  // namespace kovra
