// Editions, product folders, and the defaults that the open dialog takes from them.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "host/file_filters.h"
#include "host/win32/com.h"
#include "host/win32/editions.h"
#include "host/win32/lm_open.h"
#include "host/win32/product_folders.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/win32/settings.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

fs::path TargetOf(const fs::path& linkFile) {
  const ComScope com;
  const ComPtr<IShellLinkW> link = CreateComObject<IShellLinkW>(CLSID_ShellLink);
  IPersistFile* file = nullptr;
  link->QueryInterface(IID_PPV_ARGS(&file));
  wchar_t target[MAX_PATH] = {};
  if (SUCCEEDED(ComPtr<IPersistFile>(file)->Load(linkFile.c_str(), STGM_READ))) {
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  }
  return target;
}

TEST(Editions, APartnerNamesItsKeyOnceInTheSettingsFile) {
  // Test programs that run side by side share this folder, but no other test reads the file.
  const fs::path file = BinaryPath("Kovra.dll").replace_filename("setup.ini");
  const WideString builtIn = EditionRow(7).EditionProductKey;
  WriteFileBytes(file,
                 AsBytes("[Application]\r\nCompanyName=A\r\nProductName=B\r\nVersionMinor=2\r\n"));
  EXPECT_EQ(GetEditionKey(8, kProductKeyKind), u"SOFTWARE\\A\\B\\1.2");
  EXPECT_EQ(GetEditionKey(7, kProductKeyKind), builtIn);
  EXPECT_NE(GetEditionKey(7, kPrintKeyKind), builtIn);

  WriteFileBytes(file, AsBytes("[Application]\r\nCompanyName=C\r\n"));
  EXPECT_EQ(GetEditionKey(8, kProductKeyKind), u"SOFTWARE\\A\\B\\1.2");
  fs::remove(file);
}

TEST(Editions, OneOutsideTheTableHasNoKey) {
  const TestKey stray(HKEY_CURRENT_USER, u"Desktop");
  stray.Set(u"", L"Forms directory", u"C:\\stray");
  for (const int edition : {-1, kEditionCount}) {
    EXPECT_EQ(GetEditionKey(edition, kProductKeyKind), u"");
    EXPECT_EQ(TLumoSettings::GetPaths(edition).FormsDir, u"");
  }
}

class ProductFolders : public testing::Test {
 protected:
  ProductFolders() {
    for (const char* name : {"Graphics", "STOCKS"}) fs::create_directories(samples / name);
    machine.Set(u"", L"Destination", WideName(folder));
  }

  const fs::path folder = TestFolder();
  const fs::path samples = folder / "Samples";
  const WideString key = EditionRow(0).EditionProductKey;
  const TestKey machine{HKEY_LOCAL_MACHINE, key};
  const TestKey user{HKEY_CURRENT_USER, key};
};

TEST_F(ProductFolders, ComeFromTheUserThenTheMachineThenTheFormsFolder) {
  EXPECT_EQ(TLumoSettings::GetPaths(0).GraphicsDir, u"");

  machine.Set(u"Desktop", L"Forms directory", u"C:\\forms");
  machine.Set(u"Desktop", L"Labels directory", u"C:\\shared");
  user.Set(u"Desktop", L"Labels directory", u"C:\\own");
  user.Set(u"Desktop", L"Database directory", u"C:\\data");
  const TPaths paths = TLumoSettings::GetPaths(0);
  EXPECT_EQ(paths.LabelsDir, u"C:\\own");
  EXPECT_EQ(paths.GraphicsDir, u"C:\\forms");
  EXPECT_EQ(paths.DatabaseDir, u"C:\\data");
  EXPECT_EQ(paths.Destination, WideName(folder));
  EXPECT_EQ(paths.TempDir, WideName(fs::temp_directory_path() / ""));
}

TEST_F(ProductFolders, AreMadeInTheDocumentsFolderWithShortcutsToTheSamples) {
  const fs::path documents = GetDocumentsFolder(key).Folder;
  const fs::path labels = documents / "My Labels";
  user.Set(u"Desktop", L"Graphics directory", u"%MyDocumentsDir%\\My Labels\\Graphics");
  EXPECT_EQ(TLumoSettings::GetPaths(0).GraphicsDir, WideName(labels / "Graphics"));
  EXPECT_EQ(TargetOf(labels / "Samples.lnk"), samples);
  EXPECT_EQ(TargetOf(labels / "Graphics" / "Sample Graphics.lnk"), samples / "Graphics");

  ExpandMyDocumentsDir(u"%MyDocumentsDir%\\My Labels\\STOCKS", key);
  EXPECT_EQ(TargetOf(labels / "STOCKS" / "Standard Stocks.lnk"), samples / "STOCKS");
  ExpandMyDocumentsDir(u"%MyDocumentsDir%\\My Labels\\Unsampled", key);
  EXPECT_TRUE(fs::is_empty(labels / "Unsampled"));

  EXPECT_EQ(ExpandMyDocumentsDir(u"%MyDocumentsDir%\\One", key), WideName(documents / "One"));
  EXPECT_EQ(ExpandMyDocumentsDir(u"%MyDocumentsDir%", key), WideName(documents / ""));
  fs::remove_all(labels);
}

TEST_F(ProductFolders, DropMyLabelsInTheCommonFolderAndKeepExistingShortcuts) {
  const fs::path common = folder / "common";
  machine.Set(u"Desktop", L"DefaultDocLocation", u"COMMON");
  machine.Set(u"Desktop", L"DefaultDocPath", WideName(common));
  const WideString setting = u"%MyDocumentsDir%\\My Labels\\Graphics";
  EXPECT_EQ(ExpandMyDocumentsDir(setting, key), WideName(common / "Graphics"));
  EXPECT_EQ(TargetOf(common / "Samples.lnk"), samples);

  WriteFileBytes(common / "Samples.lnk", AsBytes("own"));
  ExpandMyDocumentsDir(setting, key);
  EXPECT_EQ(fs::file_size(common / "Samples.lnk"), 3u);
}

TEST_F(ProductFolders, FillOnlyTheEmptyFieldsOfAnOpenDialog) {
  user.Set(u"Desktop", L"Forms directory", u"C:\\forms");
  TLumoOpenSave form;
  form.SetKind(okForm);
  form.SetDefaultExt(u".own");
  form.Dictionary = UpperCase;
  TLmOpen::PrepareDialog(form);
  EXPECT_EQ(form.GetTitle(), u"OPEN FORM FILE");
  EXPECT_EQ(form.GetFilter(), u"XFF FILES (*.XFF)|*.xff|OFF FILES (*.OFF)|*.off");
  EXPECT_EQ(form.GetDefaultExt(), u".own");
  EXPECT_EQ(form.GetInitialDir(), u"C:\\forms");

  TLumoOpenSave other;
  TLmOpen::PrepareDialog(other);
  EXPECT_EQ(other.GetFilter(), u"All files (*.*)|*.*");
  EXPECT_EQ(other.GetTitle() + other.GetDefaultExt() + other.GetInitialDir(), u"");

  // The graphics of the open exports, and icons and cursors.
  TLumoOpenSave graphics;
  graphics.SetKind(okGraphics);
  TLmOpen::PrepareDialog(graphics);
  const WideString filter = graphics.GetFilter();
  const std::vector<FileFilter> pairs = SplitFilters(filter);
  ASSERT_EQ(pairs.size(), 15u);
  EXPECT_EQ(pairs[4].description, u"TIFF Bitmap (TIFF;TIFF;FAX;G3N;G3F)");
  EXPECT_EQ(pairs[8].description, u"Windows Icon (ICO)");
  EXPECT_EQ(pairs[9].patterns, u"*.cur");
  EXPECT_TRUE(filter.ends_with(u"|*.j2k;*.jpc|PaintBrush (PCX)|*.pcx"));
}

}  // namespace
}  // namespace kovra
