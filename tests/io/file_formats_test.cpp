/*
 * Checks the table of file formats: lookup by extension, rows that come and go with registration,
 * the GIF row that follows the LZW hooks, and the texts that describe a file. The table and the
 * hooks are shared by the whole process, so each test puts back what it changes.
 */
#include "io/file_formats.h"

#include <gtest/gtest.h>

#include "io/toy_format.h"
#include "model/lzw_hooks.h"

namespace kovra {
namespace {

TEST(FileFormats, FindsRowsByExtension) {
  // Case is ignored and one leading dot is optional: "..tif" still has a dot after the first is
  // dropped, so it matches nothing, and neither does the mere prefix "ti".
  const std::pair<const char*, TKvImageFormat> cases[] = {
      {".TIF", iifTIFF},  {"tif", iifTIFF},      {".Xif", iifTIFF},    {".pix", iifTGA},
      {"", iifUnknown},   {".", iifUnknown},     {".win", iifUnknown}, {"..tif", iifUnknown},
      {"ti", iifUnknown}, {".sr2", iifCameraRAW}};
  for (const auto& [extension, type] : cases)
    EXPECT_EQ(FileTypeFromExtension(extension), type) << extension;

  EXPECT_EQ(FileFormatExtensionCount(iifCameraRAW), 13);
  EXPECT_EQ(FileFormatExtensionCount(iifAVI), 0);
  EXPECT_EQ(GetFileFormatExtension(iifJPEG, 3), "JIF");
  EXPECT_EQ(GetFileFormatExtension(iifJPEG, 4), "");
  EXPECT_EQ(GetFileFormatExtension(iifJPEG, -1), "");
}

TEST(FileFormats, ARegisteredFormatIsKnownUntilItIsUnregistered) {
  const size_t rows = FileFormatTable().size();
  {
    const ToyFormat toy;
    EXPECT_EQ(FileTypeFromExtension(".play"), kToyType);
    EXPECT_EQ(GetFileImageCount(u"a.toy"), 1);
  }
  EXPECT_EQ(GetFileImageCount(u"a.toy"), 0);
  // The toy's row went with the scope above, so unregistering it again must change nothing.
  UnregisterFileFormat(kToyType);
  EXPECT_EQ(FileFormatTable().size(), rows);
}

TEST(FileFormats, GifIsOfferedOnlyWithItsCoders) {
  const TKvFileFormatEntry& gif = *FindFileFormatByType(iifGIF);
  // The hook is global; its old value is kept to be put back below.
  const auto decoder = std::exchange(GIFLZWDecodeHook, nullptr);
  UpdateGIFFormatEntry();
  EXPECT_EQ(gif.ReadProc, nullptr);
  EXPECT_EQ(gif.WriteProc != nullptr, GIFLZWEncodeHook != nullptr);

  GIFLZWDecodeHook = decoder;
  UpdateGIFFormatEntry();
  EXPECT_EQ(gif.ReadProc != nullptr, decoder != nullptr);
}

TEST(FileFormats, DescribesTheLastFile) {
  TIOParamsVals params;
  // Set for all cases, yet only the camera RAW text may show it.
  params.RawCamera = "Acme 1";
  const std::pair<TKvImageFormat, const char*> cases[] = {
      {iifJPEG, "JPEG Bitmap (JPG) YCbCr"},
      {iifBMP, "Windows Bitmap (BMP) ver.3"},
      {iifPCX, "PaintBrush (PCX)"},
      {iifJ2K, "JPEG2000 Code Stream (J2K) RGB"},
      {iifCameraRAW, "Camera RAW (CRW) (Acme 1)"},
      {iifTIFF, "TIFF Bitmap (TIF)"},
      {iifRawPixels, ""}};
  params.TiffCompression = static_cast<decltype(params.TiffCompression)>(11);
  for (const auto& [type, text] : cases) {
    params.FileType = type;
    EXPECT_EQ(GetFormatDescription(params), text);
  }
}

}  // namespace
}  // namespace kovra
