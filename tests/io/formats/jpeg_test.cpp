/*
 * Checks JPEG images stored back to back behind stream headers, and which truncated files set the
 * abort flag.
 */
#include "io/image_io.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"

namespace kovra {
namespace {

TEST(JpegFormat, ImagesBehindStreamHeadersLoadOneAfterTheOther) {
  TImageIO writer;
  writer.LoadFromFileAuto(WideName(FixturePath("jpeg/plain.jpg")));
  writer.StreamHeaders = true;
  TMemoryStream stream;
  writer.SaveToStreamJPEG(stream);
  writer.SaveToStreamJPEG(stream);

  stream.SetPosition(0);
  for (int i = 0; i < 2; ++i) {
    TImageIO reader;
    reader.LoadFromStream(stream);
    EXPECT_EQ(reader.Params.FileType, iifJPEG);
    EXPECT_EQ(reader.Params.DpiX, 300);
    // The writer's picture was compressed again on saving, so the colours can only be close.
    EXPECT_LT(MeanDifference(*reader.KvBitmap(), *writer.KvBitmap()), 4);
    // Both saves wrote equally many bytes, so each load must stop exactly at a half: the second
    // starts where the first ended.
    EXPECT_EQ(stream.Position(), stream.Size() / 2 * (i + 1));
  }
}

// Inside other formats such data gives the rows that the library makes up, as libtiff's do.
TEST(JpegFormat, RefusesAFileWhoseDataEndsWithinItsFirstRowOfBlocks) {
  // Losing the end of the data alone is no reason to refuse: jpeg/cut.jpg must load without the
  // abort flag.
  const std::pair<const char*, bool> kCases[] = {{"tiff/cut/old-style-cut.jpg", true},
                                                 {"dicom/cut.jpg", true},
                                                 {"tiff/cut/old-style.jpg", false},
                                                 {"jpeg/cut.jpg", false}};
  for (const auto& [name, refused] : kCases) {
    TImageIO reader;
    reader.LoadFromBuffer(ReadFileBytes(FixturePath(name)));
    EXPECT_EQ(reader.Aborting, refused) << name;
  }
}

}  // namespace
}  // namespace kovra
