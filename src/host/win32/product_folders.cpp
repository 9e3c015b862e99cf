/*
 * Resolves the host's document folders from registry settings, creating folders and sample
 * shortcuts on the way. GetPaths looks up each setting and passes it through ExpandMyDocumentsDir,
 * which takes its root from GetDocumentsFolder and provides up to two folder levels below it, each
 * with a link. The links lead into the samples of an installation, whose place comes from the
 * machine's key. A call that looks like a plain query can therefore write to the disk.
 */
#include "host/win32/product_folders.h"

#include <shlobj.h>

#include "host/path_functions.h"
#include "host/win32/com.h"
#include "host/win32/editions.h"
#include "host/win32/registry.h"
#include "platform/file.h"

namespace kovra {
namespace {

constexpr wchar_t kDesktopSection[] = L"Desktop";
constexpr char16_t kSamples[] = u"Samples";

bool IsFolder(const WideString& path) {
  const DWORD attributes = GetFileAttributesW(ToNative(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates one level at most. False when there is no such folder afterwards.
bool ProvideFolder(const WideString& path) {
  return IsFolder(path) || CreateDirectoryW(ToNative(path), nullptr);
}

void ProvideFolderWithShortcut(const WideString& folder, const WideString& title,
                               const WideString& samples) {
  const WideString link = TCvFile::IncludeTrailingPathDelimiter(folder) + title + u".lnk";
  if (ProvideFolder(folder) && !FileExists(link)) CreateSampleShortcut(link, samples, 0);
}

WideString PersonalFolder() {
  wchar_t folder[MAX_PATH];
  // Compared with S_OK itself, because S_FALSE is a success code that stands for a folder that
  // does not exist.
  const bool known =
      SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK;
  return known ? FromNative(folder) : u"\\My Documents";
}

// "My Labels\Stocks" gives "Stocks"; a path without a backslash comes back whole.
WideString AfterFirstLevel(const WideString& path) {
  const size_t separator = path.find(u'\\');
  return separator == WideString::npos ? path : path.substr(separator + 1);
}

}  // namespace

TPaths TLumoSettings::GetPaths(int edition) {
  const WideString key = EditionRow(edition).EditionProductKey;
  const RegistryKey user = RegistryKey::OfUser(key);
  const RegistryKey machine = RegistryKey::OfMachine(key);
  const auto setting = [&](const wchar_t* name, const WideString& fallback) {
    WideString value = user.Read(kDesktopSection, name);
    // An empty value counts as a missing one, so a blank entry of the user's gives way to the
    // machine's and then to the fallback.
    if (value.empty()) value = machine.Read(kDesktopSection, name);
    return ExpandMyDocumentsDir(value.empty() ? fallback : value, key);
  };

  // Read first because it is the fallback for the graphics and database folders.
  const WideString forms = setting(L"Forms directory", {});
  return {.GraphicsDir = setting(L"Graphics directory", forms),
          .LabelsDir = setting(L"Labels directory", {}),
          .FormsDir = forms,
          .DatabaseDir = setting(L"Database directory", forms),
          .TempDir = ExpandMyDocumentsDir(Widen(SystemTempFolder()), key),
          .Destination = InstallationFolder(key)};
}

WideString InstallationFolder(const WideString& key) {
  return RegistryKey::OfMachine(key).Read(L"", L"DESTINATION");
}

DocumentsFolder GetDocumentsFolder(const WideString& key) {
  const RegistryKey machine = RegistryKey::OfMachine(key);
  DocumentsFolder documents;
  if (machine.Read(kDesktopSection, L"DefaultDocLocation") == u"COMMON") {
    documents.Folder = machine.Read(kDesktopSection, L"DefaultDocPath");
  }
  // "COMMON" with an empty path also ends here as not set, and the personal folder is used.
  documents.FromSetting = !documents.Folder.empty();
  if (!documents.FromSetting) documents.Folder = PersonalFolder();
  ProvideFolder(documents.Folder);
  return documents;
}

WideString ExpandMyDocumentsDir(const WideString& path, const WideString& key) {
  constexpr WideStringView kToken = u"%MyDocumentsDir%";
  constexpr size_t kLongestRest = 999;
  if (!path.starts_with(kToken)) return path;

  const DocumentsFolder documents = GetDocumentsFolder(key);
  const WideString root = TCvFile::IncludeTrailingPathDelimiter(documents.Folder);
  // Skips the token and the separator behind it. The minimum keeps substr from throwing when the
  // path is the token alone, which leaves the rest empty.
  WideString rest = path.substr(std::min(kToken.size() + 1, path.size()), kLongestRest);
  const size_t separator = rest.find(u'\\');
  WideString first = separator == WideString::npos ? u"" : rest.substr(0, separator);

  // The common folder takes the place of "My Labels".
  if (documents.FromSetting && first == u"My Labels") {
    rest = AfterFirstLevel(rest);
    first.clear();
  }
  // For "%MyDocumentsDir%\My Labels\Stocks" under the personal folder, "My Labels" gets the link
  // "Samples" and "My Labels\Stocks" gets "Standard Stocks". Under the common folder the root
  // itself and its "Stocks" get them. A single level under the personal folder, such as
  // "%MyDocumentsDir%\Forms", gets neither a folder nor a link.
  if (!first.empty() || documents.FromSetting) {
    // The upper level must come first, since ProvideFolder cannot create a folder whose parent is
    // missing.
    ProvideFolderWithShortcut(root + first, kSamples, kSamples);
    const WideString last = AfterFirstLevel(rest);
    const bool stocks = last == u"STOCKS" || last == u"Stocks";
    ProvideFolderWithShortcut(root + rest, stocks ? u"Standard Stocks" : u"Sample " + last, last);
  }
  return root + rest;
}

void CreateSampleShortcut(const WideString& linkFile, const WideString& name, int edition) {
  const WideString installation = InstallationFolder(EditionRow(edition).EditionProductKey);
  WideString target = TCvFile::IncludeTrailingPathDelimiter(installation) + kSamples;
  // "Stocks" leads to "Samples\Stocks" in the installation, while "Samples" stays at the folder
  // above.
  if (name != kSamples) target += u"\\" + name;
  if (installation.empty() || !IsFolder(target)) return;

  const ComScope com;
  const ComPtr<IShellLinkW> link = CreateComObject<IShellLinkW>(CLSID_ShellLink);
  IPersistFile* file = nullptr;
  if (!link || FAILED(link->QueryInterface(IID_PPV_ARGS(&file)))) return;
  // Takes over the reference that QueryInterface added, so that it is released on return; file
  // stays usable until then.
  const ComPtr<IPersistFile> released(file);

  link->SetPath(ToNative(target));
  link->SetArguments(L"");
  link->SetWorkingDirectory(ToNative(target));
  link->SetShowCmd(SW_SHOWNORMAL);
  link->SetIconLocation(L"", 0);
  file->Save(ToNative(linkFile), FALSE);
}

}  // namespace kovra
