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
    EXPECT_LT(MeanDifference(*reader.KvBitmap(), *writer.KvBitmap()), 4);
    EXPECT_EQ(stream.Position(), stream.Size() / 2 * (i + 1));
  }
}

}  // namespace
}  // namespace kovra
