// The parts of the dialogs that need no window.
#include <gmock/gmock.h>

#include "host/file_filters.h"
#include "host/languages.h"
#include "host/lumo_open_save.h"
#include "host/path_functions.h"
#include "host/preview.h"
#include "host/special_characters.h"
#include "io/image_io.h"
#include "support/files.h"
#include "support/images.h"
#include "support/paths.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(PathFunctions, FindDelimitersAndAddresses) {
  EXPECT_EQ(TCvFile::DirectoryOf(u"C:\\a\\b.txt"), u"C:\\a\\");
  EXPECT_EQ(TCvFile::DirectoryOf(u"http://x/y.png"), u"http://x/");
  EXPECT_EQ(TCvFile::DirectoryOf(u"C:b"), u"C:");
  EXPECT_EQ(TCvFile::DirectoryOf(u"b.txt"), u"");
  EXPECT_EQ(TCvFile::IncludeTrailingPathDelimiter(u""), u"");
  EXPECT_TRUE(TCvFile::IsURL(u"HTTP://X"));
  EXPECT_FALSE(TCvFile::IsURL(u"see http://x"));
  EXPECT_EQ(WideLastDelimiter(u"/\0"sv, u"a/b\0c"sv), 2);

  const char16_t text[] = u"abb";
  EXPECT_EQ(WideStrScan(text, u'b'), text + 1);
  EXPECT_EQ(WideStrScan(text, 0), text + 3);
  EXPECT_EQ(WideStrScan(text, u'c'), nullptr);
}

TEST(NameTables, KeepTheirRowsInShape) {
  for (const recSpecChar& row : kSpecialCharacters) EXPECT_EQ(row.Mnemonic.size(), 4u) << row.Name;
  for (const recLang& row : kLanguages) EXPECT_EQ(row.Number, &row - kLanguages + 1) << row.Name;
  EXPECT_EQ(kNativeLanguageNames[1], u"Sloven\u0161\u010Dina");
}

TEST(LumoOpenSave, CutsALongTextAtItsField) {
  TLumoOpenSave save;
  save.SetFileName(u"name");
  save.SetTitle(WideString(300, u't'));
  EXPECT_EQ(save.GetTitle(), WideString(260, u't'));
  EXPECT_EQ(save.GetFileName(), u"name");
}

TEST(LumoOpenSave, CollectsOneNameOrSeveral) {
  TLumoOpenSave save;
  for (const WideStringView chosen :
       {u"C:\\a\0x.png\0y.png"sv, u"C:\\b.png"sv, u"C:\\\0c"sv, u"HTTP://d\0e"sv}) {
    save.SetFileName(chosen);
    save.CollectFileNames();
  }
  EXPECT_THAT(save.FileNames,
              ElementsAre(u"C:\\a\\x.png", u"C:\\a\\y.png", u"C:\\b.png", u"C:\\c", u"HTTP://d/e"));

  // The sibling library may leave no terminator at all.
  save.Params->FileName.chars.fill(u'x');
  save.CollectFileNames();
  EXPECT_EQ(save.FileNames.back().size(), 32768u);
}

TEST(FileFilters, OfferWhatTheFormatTableCanReadOrWrite) {
  const std::string open = Narrow(FiltersOfFormatTable(FileUse::kOpen));
  const std::string save = Narrow(FiltersOfFormatTable(FileUse::kSave));
  EXPECT_THAT(open, HasSubstr("|Windows Bitmap (BMP;DIB;RLE)|*.bmp;*.dib;*.rle|"));
  EXPECT_THAT(open, Not(HasSubstr("*.pdf")));
  EXPECT_THAT(save, HasSubstr("*.pdf"));
  EXPECT_THAT(save, Not(HasSubstr("*.wmf")));
}

TEST(Preview, AveragesFineDetailAndKeepsTheProportions) {
  TImageIO io;
  TKvBitmap& stripes = *io.KvBitmap();
  stripes.AllocateFresh({400, 100}, kv1g);
  for (int y = 0; y < 100; y += 2) std::fill_n(stripes.GetScanline(y), 50, 0xFF);
  io.Params.BitsPerSample = io.Params.SamplesPerPixel = 1;
  io.Params.SetDpi(200, 100);
  const WideString file = WideName(ScratchPath("stripes.tif"));
  io.SaveToFile(file);

  const std::optional<Preview> preview = LoadPreview(file, {40, 40}, 0x0000FF);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->size, "400 x 100 pixels");
  EXPECT_EQ(preview->resolution, "200 x 100 dpi");
  TKvBitmap expected({40, 40}, kv24RGB);
  expected.Fill(0x0000FF);
  expected.FillRect(0, 15, 39, 24, 0x808080);
  EXPECT_TRUE(SameColors(preview->picture, expected, 16));
}

TEST(Preview, ShowsASmallImageAsItIs) {
  const TKvBitmap image = ReadNetpbm(FixturePath("exports/color.ppm"));
  const auto preview = LoadPreview(WideName(FixturePath("exports/color.png")), image.GetSize(), 0);
  ASSERT_TRUE(preview);
  EXPECT_TRUE(SameColors(preview->picture, image));
}

}  // namespace
}  // namespace kovra
