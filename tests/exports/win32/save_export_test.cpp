// kovra4SaveEx, with the real dialogs.

#include <gtest/gtest.h>

#include <cstring>

#include "host/win32/controls.h"
#include "host/win32/dialog_ids.h"
#include "io/image_io.h"
#include "kovra.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"
#include "support/win32/dialog_user.h"
#include "support/win32/settings.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

class SaveExport : public testing::Test {
 protected:
  int Save(const std::function<void(const DialogUser&)>& script) {
    const fs::path before = fs::current_path();
    const int result = WithUser(
        [&] { return kovra4SaveEx(image.Handle(), nullptr, name, folder.string().c_str()); },
        script);
    EXPECT_EQ(fs::current_path(), before);
    return result;
  }

  // What kovra4Save would write with these parameters.
  Bytes Expected(TKvImageFormat type, const std::function<void(TIOParamsVals&)>& change) const {
    TImageIO io;
    io.LoadFromFile(WideName(source));
    change(io.Params);
    TMemoryStream file;
    io.SaveToStream(file, type);
    return {file.Memory().begin(), file.Memory().end()};
  }

  const fs::path source = FixturePath("exports/color.bmp");
  const GlobalBlock image = FileBlock(source);
  const fs::path folder = TestFolder();
  char name[KOVRA_NAME_SIZE] = "label";
};

DialogUser OpenOptions(const DialogUser& user) {
  user.Click(IDC_OPTIONS);
  return user.Popup();
}

TEST_F(SaveExport, WritesNothingWhenCancelledOrUnable) {
  std::strcpy(name, "a|<b");
  EXPECT_EQ(Save([](const DialogUser& user) { user.Press(VK_ESCAPE); }), KOVRA_FAILED);
  EXPECT_STREQ(name, "a|<b");

  // A host cannot tell these from a cancel by the result, only by the name left in its buffer.
  const struct {
    WideString typed;
    std::string buffer;
  } kRefused[] = {{u"a.wmf", (folder / "a.wmf").string()}, {u"\u0416\u05D0\u4E2D.png", "label"}};
  for (const auto& [typed, buffer] : kRefused) {
    std::strcpy(name, "label");
    EXPECT_EQ(Save([&](const DialogUser& user) {
                user.TypeName(typed);
                user.Click(IDOK);
              }),
              KOVRA_FAILED);
    EXPECT_EQ(fs::path(name), fs::path(buffer));
  }
  EXPECT_TRUE(fs::is_empty(folder));

  const GlobalBlock text = GlobalBlock::CopyOf(AsBytes("This is not an image."));
  EXPECT_EQ(kovra4SaveEx(text.Handle(), nullptr, name, nullptr), KOVRA_FAILED);
}

TEST_F(SaveExport, AddsTheFiltersExtensionAndAsksBeforeOverwriting) {
  const fs::path file = folder / "label.jpg";
  WriteFileBytes(file, AsBytes("old"));
  EXPECT_EQ(Save([&](const DialogUser& user) {
              user.Choose(kFileTypeList, u"JPEG Bitmap");
              user.Click(IDOK);
              user.Popup().CloseWithButton(IDNO);
              EXPECT_EQ(fs::file_size(file), 3u);
              user.Click(IDOK);
              user.Popup().Click(IDYES);
            }),
            KOVRA_OK);
  EXPECT_EQ(name, file);
  EXPECT_EQ(ReadFileBytes(file),
            Expected(iifJPEG, [](TIOParamsVals& params) { params.JpegQuality = 100; }));
}

TEST_F(SaveExport, WritesTheOptionsThatWereAccepted) {
  constexpr int kQuality = IDC_OPTION;
  constexpr int kProgressive = IDC_OPTION + 3;
  std::strcpy(name, "label.jpeg");
  EXPECT_EQ(Save([&](const DialogUser& user) {
              DialogUser options = OpenOptions(user);
              EXPECT_EQ(options.Text(kQuality), u"100");
              options.Type(kQuality, u"35");
              CheckDlgButton(options.Window(), kProgressive, BST_CHECKED);
              options.Click(kProgressive);
              options.CloseWithKey(VK_RETURN);

              options = OpenOptions(user);
              EXPECT_EQ(options.Text(kQuality), u"35");
              options.Type(kQuality, u"70");
              options.CloseWithKey(VK_ESCAPE);
              user.Click(IDOK);
            }),
            KOVRA_OK);
  EXPECT_EQ(ReadFileBytes(folder / "label.jpeg"), Expected(iifJPEG, [](TIOParamsVals& params) {
              params.JpegQuality = 35;
              params.JpegProgressive = true;
            }));
}

TEST_F(SaveExport, AnotherFilterChangesTheFormatAndDropsTheOldOnesOptions) {
  std::strcpy(name, "label.bmp");
  EXPECT_EQ(Save([](const DialogUser& user) {
              DialogUser options = OpenOptions(user);
              options.Choose(IDC_OPTION, u"Black and white");
              options.CloseWithButton(IDOK);

              user.Choose(kFileTypeList, u"TIFF");
              EXPECT_EQ(user.TypedName(), u"label.tif");
              options = OpenOptions(user);
              EXPECT_EQ(TextOf(options.Window()), u"TIFF Bitmap Options");
              options.Choose(IDC_OPTION + 1, u"LZW");
              options.CloseWithButton(IDOK);
              user.Click(IDOK);
            }),
            KOVRA_OK);
  EXPECT_EQ(ReadFileBytes(folder / "label.tif"), Expected(iifTIFF, [](TIOParamsVals& params) {
              params.TiffCompression = TiffCompressionKind::kLzw;
            }));
}

}  // namespace
}  // namespace kovra
