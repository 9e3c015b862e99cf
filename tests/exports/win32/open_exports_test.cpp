// The three exports that ask for a file to open, with the real dialogs.

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstring>
#include <thread>

#include "dlls/fakes.h"
#include "host/win32/controls.h"
#include "host/win32/dialog_ids.h"
#include "host/win32/editions.h"
#include "kovra.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/win32/dialog_user.h"
#include "support/win32/settings.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using Library = Owned<HMODULE, FreeLibrary>;

template <class Script>
Script& FreshScriptOf(const Library& library) {
  Script* (*script)() = nullptr;
  if (!Bind(library.get(), "Script", script)) throw std::runtime_error("no test DLL");
  return *script() = {};
}

class OpenExports : public testing::Test {
 protected:
  ~OpenExports() override { EXPECT_EQ(fs::current_path(), currentFolder); }

  const Owned<HWND, DestroyWindow> host{CreateWindowW(L"Static", L"Host", WS_OVERLAPPED, 0, 0, 9, 9,
                                                      nullptr, nullptr, nullptr, nullptr)};
  const fs::path currentFolder = fs::current_path();
  const fs::path folder = TestFolder();
  const std::string initialDir = folder.string();
  char name[KOVRA_NAME_SIZE] = "old.wmf";
};

// ---- The system's dialog

TEST_F(OpenExports, WithoutTheSiblingLibraryTheSystemDialogAsks) {
  const auto open = [&] { return kovra4OpenMAX(host.get(), name, initialDir.c_str(), 0, 0, 1, 0); };
  EXPECT_EQ(WithUser(open,
                     [&](const DialogUser& user) {
                       EXPECT_EQ(TextOf(user.Window()), u"Open graphics file");
                       EXPECT_EQ(GetWindow(user.Window(), GW_OWNER), host.get());
                       EXPECT_EQ(SendMessageW(user.Control(kFileTypeList), CB_GETCOUNT, 0, 0), 13);
                       user.Press(VK_ESCAPE);
                     }),
            KOVRA_NOT_CHOSEN);
  EXPECT_STREQ(name, "old.wmf");

  EXPECT_EQ(WithUser(open,
                     [](const DialogUser& user) {
                       user.TypeName(u"a.png");
                       user.Click(IDOK);
                     }),
            KOVRA_CHOSEN);
  EXPECT_EQ(name, folder / "a.png");
}

// ---- The sibling library

// A copy of Kovra.dll in a folder of its own, where it finds whatever plays the sibling library.
class SiblingLibrary : public OpenExports {
 protected:
  SiblingLibrary() {
    fs::copy_file(BinaryPath("Kovra.dll"), folder / "Copy.dll");
    copy.reset(LoadLibraryW((folder / "Copy.dll").c_str()));
    Bind(copy.get(), "kovra4Open", open);
  }

  SiblingScript& Install() {
    fs::copy_file(BinaryPath("fake_lmopen.dll"), folder / "lmopen.dll");
    EXPECT_EQ(Open(), KOVRA_NOT_CHOSEN);  // Its first choice is empty.
    return FreshScriptOf<SiblingScript>(Library(LoadLibraryW(L"lmopen.dll")));
  }

  int Open() { return open(host.get(), name, initialDir.c_str(), 0, 0, 0); }

  Library copy;
  decltype(&kovra4Open) open = nullptr;
};

TEST_F(SiblingLibrary, GetsItsBlockAndHasTheLastWord) {
  SiblingScript& sibling = Install();
  sibling.choice = u"C:\\pictures\\a.png";
  sibling.dialogResult = 2;
  EXPECT_EQ(Open(), KOVRA_NOT_CHOSEN);
  EXPECT_EQ(sibling.openedName, u"");

  const uint8_t* block = sibling.block.data();
  const auto text = [&](size_t at) {
    return WideString(reinterpret_cast<const char16_t*>(block + at));
  };
  ASSERT_EQ(sibling.block.size(), 71740u);
  EXPECT_EQ(Load<uint32_t>(block + 4), HandleToULong(host.get()));
  EXPECT_EQ(text(8), u"Open graphics file");
  EXPECT_EQ(text(530), u"old.wmf");
  EXPECT_TRUE(text(66066).ends_with(u"|*.j2k;*.jpc|PaintBrush (PCX)|*.pcx|"));
  EXPECT_EQ(text(70162), WideName(folder));
  EXPECT_EQ(Load<uint32_t>(block + 71728), 1u);

  sibling.dialogResult = 0;
  sibling.openResult = 5;
  EXPECT_EQ(Open(), KOVRA_NOT_CHOSEN);
  EXPECT_STREQ(name, "old.wmf");

  sibling.openResult = 0;
  EXPECT_EQ(Open(), KOVRA_CHOSEN);
  EXPECT_STREQ(name, "C:\\pictures\\a.png");
  EXPECT_EQ(sibling.openedName, sibling.choice);
  EXPECT_EQ(sibling.openFlags, 1);

  copy.reset();
  EXPECT_EQ(GetModuleHandleW(L"Copy.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"lmopen.dll"), nullptr);
}

TEST_F(SiblingLibrary, ANameThatTheHostCannotTakeIsShortenedOrRefused) {
  SiblingScript& sibling = Install();
  const WideString foreign = u"\u0416\u05D0\u4E2D";  // No single code page has all three.
  fs::create_directory(folder / foreign);
  for (const fs::path& file : {folder / foreign / "a.targa", folder / (foreign + u".png")}) {
    WriteFileBytes(file, AsBytes(file.extension().string()));
    sibling.choice = WideName(file);
    EXPECT_EQ(Open(), KOVRA_CHOSEN);
    EXPECT_EQ(ReadFileBytes(Widen(name)), ReadFileBytes(file));
    EXPECT_TRUE(SameText(ExtractFileExt(Widen(name)), file.extension().string()));
  }

  sibling.choice = u"C:\\" + WideString(257, u'x');
  EXPECT_EQ(Open(), KOVRA_CHOSEN);
  const std::string longest = name;
  EXPECT_EQ(longest.size(), 260u);
  for (const WideString& refused : {u"C:\\" + WideString(258, u'y'), u"C:\\" + foreign}) {
    sibling.choice = refused;
    EXPECT_EQ(Open(), KOVRA_NOT_CHOSEN);
    EXPECT_EQ(name, longest);
  }
}

TEST_F(SiblingLibrary, IsAbsentInTheCurrentFolderOrWithoutItsFunctions) {
  const auto expectSystemDialog = [&] {
    WithUser([&] { return Open(); }, [](const DialogUser& user) { user.Click(IDCANCEL); });
    EXPECT_EQ(GetModuleHandleW(L"lmopen.dll"), nullptr);
  };
  fs::create_directory(folder / "pictures");
  fs::copy_file(BinaryPath("fake_lmopen.dll"), folder / "pictures" / "lmopen.dll");
  fs::current_path(folder / "pictures");
  expectSystemDialog();
  fs::current_path(currentFolder);

  fs::copy_file(BinaryPath("fake_clip_art.dll"), folder / "lmopen.dll");
  expectSystemDialog();
}

TEST_F(SiblingLibrary, IsFreedWithTheLibraryButLeftToTheSystemInAChildProcessAtItsEnd) {
  fs::copy_file(BinaryPath("fake_lmopen.dll"), folder / "lmopen.dll");
  std::wstring line =
      L"rundll32.exe \"" + BinaryPath("unload_host.dll").wstring() + L"\",Run " + folder.wstring();
  STARTUPINFOW startup{.cb = sizeof startup};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60'000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(std::string(AsText(ReadFileBytes(folder / "freed.txt"))), "freed\n");
}

// ---- The image dialog

TEST_F(OpenExports, TheImageDialogPreviewsWhatCanBeRead) {
  fs::copy_file(FixturePath("exports/color.bmp"), folder / "good.bmp");
  WriteFileBytes(folder / "bad.bmp", AsBytes("BM and no more"));
  std::strcpy(name, "*.bmp");

  const auto open = [&] { return kovra4OpenMAX(host.get(), name, initialDir.c_str(), 0, 0, 0, 1); };
  EXPECT_EQ(WithUser(open,
                     [](const DialogUser& user) {
                       const auto hasPicture = [&] {
                         return SendMessageW(user.Control(IDC_PREVIEW), STM_GETIMAGE, IMAGE_BITMAP,
                                             0) != 0;
                       };
                       EXPECT_EQ(user.Control(IDC_GALLERY), nullptr);
                       user.Click(IDOK);  // This lists the files that match the pattern.
                       user.SelectFile(u"good");
                       WaitUntil("there is a preview", hasPicture);
                       EXPECT_EQ(user.Text(IDC_FORMAT), u"Windows Bitmap (BMP) ver.3");
                       EXPECT_EQ(user.Text(IDC_RESOLUTION), u"203 x 102 dpi");

                       user.SelectFile(u"bad");
                       WaitUntil("the preview is gone", [&] { return !hasPicture(); });
                       EXPECT_EQ(user.Text(IDC_DIMENSIONS), u"");
                       user.Click(IDOK);
                     }),
            KOVRA_CHOSEN);
  EXPECT_EQ(name, folder / "bad.bmp");
}

// ---- The clip-art browser

class ClipArt : public OpenExports {
 protected:
  static constexpr int kEdition = 3;
  static constexpr char16_t kClassId[] = u"{6B0F3C52-7A41-4D0E-9C55-1E2D8A7B4F60}";

  ClipArt() {
    program.Set(u"CLSID", L"", kClassId);
    server.Set(u"InprocServer32", L"", WideName(BinaryPath("fake_clip_art.dll")));
    server.Set(u"InprocServer32", L"ThreadingModel", u"Both");
    edition.Set(u"", L"DESTINATION", WideName(folder));
    fs::create_directory(folder / "ClipArt");
    WriteFileBytes(folder / "ClipArt" / "lmclipart.def", {});
    browser.pick = u"C:\\art\\star.wmf";
  }
  ~ClipArt() override { EXPECT_EQ(browser.references, 0); }

  int Browse(int editionIndex = kEdition) {
    return kovra4OpenClipart(host.get(), name, editionIndex, 77);
  }
  int OpenWithGallery() {
    return kovra4OpenMAX(host.get(), name, initialDir.c_str(), kEdition, 77, 1, 1);
  }

  WideString InitCall() const { return u"Init(&77,&3,&" + WideName(folder / "ClipArt") + u")"; }
  WideString OpenCall() const {
    return Widen("Open(" + std::to_string(HandleToLong(host.get())) + ",&)");
  }

  const TestKey program{HKEY_CLASSES_ROOT, u"lmclipart5.ClipArtBrowser"};
  const TestKey server{HKEY_CLASSES_ROOT, u"CLSID\\" + WideString(kClassId)};
  const TestKey edition{HKEY_LOCAL_MACHINE, GetEditionKey(kEdition, kProductKeyKind)};
  const Library library{LoadLibraryW(BinaryPath("fake_clip_art.dll").c_str())};
  BrowserScript& browser = FreshScriptOf<BrowserScript>(library);
};

TEST_F(ClipArt, APickReachesAHostInAnyApartmentAndLeavesItThere) {
  EXPECT_EQ(Browse(), KOVRA_CHOSEN);
  EXPECT_STREQ(name, "C:\\art\\star.wmf");
  EXPECT_EQ(browser.calls, InitCall() + OpenCall());

  for (const DWORD model : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED}) {
    std::thread([&] {
      EXPECT_EQ(Browse(), KOVRA_CHOSEN);
      EXPECT_EQ(CoInitializeEx(nullptr, model), S_OK);
      EXPECT_EQ(Browse(), KOVRA_CHOSEN);
      EXPECT_EQ(CoInitializeEx(nullptr, model), S_FALSE);
      CoUninitialize();
      CoUninitialize();
    }).join();
  }
}

TEST_F(ClipArt, NothingIsChosenWhenAnythingIsMissing) {
  for (const int other : {2, -1, 11}) EXPECT_EQ(Browse(other), KOVRA_NOT_CHOSEN);
  EXPECT_EQ(browser.calls, u"");

  browser.pick.clear();
  EXPECT_EQ(Browse(), KOVRA_NOT_CHOSEN);

  browser.calls.clear();
  fs::remove(folder / "ClipArt" / "lmclipart.def");
  EXPECT_EQ(Browse(), KOVRA_NOT_CHOSEN);
  EXPECT_EQ(browser.calls, InitCall());

  program.Set(u"CLSID", L"", u"none");
  EXPECT_EQ(Browse(), KOVRA_NOT_CHOSEN);
  EXPECT_STREQ(name, "old.wmf");
}

TEST_F(ClipArt, APickOrAFailureInTheGalleryEndsTheDialog) {
  const auto open = [&] { return OpenWithGallery(); };
  const auto clickGallery = [](const DialogUser& user) {
    const Rect button = BoundsIn(user.Window(), user.Control(IDC_GALLERY));
    const Rect cancel = BoundsIn(user.Window(), user.Control(IDCANCEL));
    EXPECT_EQ(button.left, cancel.left);
    EXPECT_EQ(button.right, cancel.right);
    EXPECT_EQ(GetNextDlgTabItem(user.Window(), user.Control(IDCANCEL), FALSE),
              user.Control(IDC_GALLERY));
    user.Click(IDC_GALLERY);
  };
  browser.fails = true;
  EXPECT_EQ(WithUser(open, clickGallery), KOVRA_NOT_CHOSEN);

  browser.fails = false;
  EXPECT_EQ(WithUser(open, clickGallery), KOVRA_CHOSEN);
  EXPECT_STREQ(name, "C:\\art\\star.wmf");
}

TEST_F(ClipArt, TheDialogGoesOnWhenNothingIsPicked) {
  browser.pick.clear();
  EXPECT_EQ(WithUser([&] { return OpenWithGallery(); },
                     [](const DialogUser& user) {
                       SendMessageW(user.Control(IDC_INFO_PANEL), WM_COMMAND, IDC_GALLERY, 0);
                       EXPECT_TRUE(IsWindowEnabled(user.Window()));
                       user.Click(IDOK);
                     }),
            KOVRA_CHOSEN);
  EXPECT_EQ(browser.calls, InitCall() + OpenCall());
  EXPECT_EQ(name, folder / "old.wmf");
}

}  // namespace
}  // namespace kovra
