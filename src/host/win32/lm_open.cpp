#include "host/win32/lm_open.h"

#include "host/file_filters.h"
#include "host/win32/process.h"
#include "host/win32/product_folders.h"
#include "host/win32/sibling_library.h"

namespace kovra {
namespace {

constexpr FileFilter kBasicGraphicsFilters[] = {
    {kAllGraphicsFilter.description, u"*.bmp;*.gif;*.pcx;*.jpg;*.jpeg"},
    kBmpFilter,
    kGifFilter,
    kJpegFilter,
    kPcxFilter};
constexpr FileFilter kLabelFilters[] = {{u"LBL Files (*.lbl)", u"*.lbl"}};
constexpr FileFilter kFormFilters[] = {{u"XFF Files (*.xff)", u"*.xff"},
                                       {u"OFF Files (*.off)", u"*.off"}};
constexpr FileFilter kDatabaseFilters[] = {
    {u"Database Files (*.dbf, *.db, *.mdb, *.xls)", u"*.dbf;*.db;*.mdb;*.xls"},
    {u"DBF Files (*.dbf)", u"*.dbf"},
    {u"DB Files (*.db)", u"*.db"},
    {u"MDB Files (*.mdb)", u"*.mdb"},
    {u"XLS Files (*.xls)", u"*.xls"}};
constexpr FileFilter kJobFilters[] = {{u"Job files (*.job)", u"*.job"}};
constexpr FileFilter kXmlFilters[] = {{u"Xml files (*.xml)", u"*.xml"}};
constexpr FileFilter kCsvFilters[] = {{u"Comma separated files (*.csv)", u"*.csv"}};
constexpr FileFilter kTextFilters[] = {{u"Text files (*.txt)", u"*.txt"}};
constexpr FileFilter kAllFilesFilters[] = {{u"All files (*.*)", u"*.*"}};

struct Defaults {
  WideStringView title;
  std::span<const FileFilter> filters = kAllFilesFilters;
  WideStringView extension;
  WideString TPaths::*folder = nullptr;
};

Defaults DefaultsOf(TLmOpenKind kind) {
  constexpr WideStringView kGraphicsTitle = u"Open graphics file";
  switch (kind) {
    case okGraphics: return {kGraphicsTitle, kHostGraphicsFilters, {}, &TPaths::GraphicsDir};
    case okLabel: return {u"Select Label File", kLabelFilters, u".lbl", &TPaths::LabelsDir};
    case okForm: return {u"Open form file", kFormFilters, u".xff", &TPaths::FormsDir};
    case okDatabase: return {u"Open database file", kDatabaseFilters, {}, &TPaths::DatabaseDir};
    case okDocument: return {u"Select document or program file"};
    case okJob: return {u"Select JOB file", kJobFilters, u".job", &TPaths::LabelsDir};
    case okGraphicsBasic: return {kGraphicsTitle, kBasicGraphicsFilters, {}, &TPaths::GraphicsDir};
    case okXml: return {u"Select XML file", kXmlFilters, u".xml", &TPaths::LabelsDir};
    case okCsv: return {u"Select comma separated file", kCsvFilters, u".csv", &TPaths::LabelsDir};
    case okText: return {u"Select text file", kTextFilters, u".txt", &TPaths::LabelsDir};
    default: return {};
  }
}

void FillTitle(TLumoOpenSave& save, const Defaults& defaults) {
  if (save.GetTitle().empty() && !defaults.title.empty())
    save.SetTitle(save.Translate(defaults.title));
}

void FillFilter(TLumoOpenSave& save, const Defaults& defaults) {
  if (!save.GetFilter().empty()) return;
  WideString text = JoinFilters(
      defaults.filters, [&](WideStringView description) { return save.Translate(description); });
  // The host's dialog takes its list without a bar at the end.
  text.pop_back();
  save.SetFilter(text);
}

void FillDefaultExt(TLumoOpenSave& save, const Defaults& defaults) {
  if (save.GetDefaultExt().empty()) save.SetDefaultExt(defaults.extension);
}

void FillInitialDir(TLumoOpenSave& save, const Defaults& defaults) {
  if (!save.GetInitialDir().empty()) return;
  if (save.GetKind() == okDocument) {
    save.SetInitialDir(FolderOfModule(nullptr));
  } else if (defaults.folder != nullptr) {
    save.SetInitialDir(TLumoSettings::GetPaths(save.EditionIndex).*defaults.folder);
  }
}

}  // namespace

void TLmOpen::PrepareDialog(TLumoOpenSave& save) {
  const Defaults defaults = DefaultsOf(save.GetKind());
  FillTitle(save, defaults);
  FillFilter(save, defaults);
  FillDefaultExt(save, defaults);
  FillInitialDir(save, defaults);
}

int TLmOpen::OpenDialog(TLumoOpenSave& save) {
  const bool hasSibling = LoadLmOpenLibrary();
  PrepareDialog(save);
  if (hasSibling) {
    const int result = LumoFileOpenDialog(*save.Params);
    save.CollectFileNames();
    return result;
  }

  TOpenDialog dialog;
  SetupSystemOpenDialog(dialog, save);
  dialog.OwnerWindow = static_cast<HWND>(LongToHandle(save.GetOwnerWindow()));
  if (!dialog.Execute()) return kFailure;
  save.SetFilterIndex(dialog.FilterIndex);
  save.SetFileName(dialog.FileName);
  return kSuccess;
}

int TLmOpen::FileOpen(WideStringView name, WideString& output, int32_t* flags) {
  output.clear();
  // A name that was cut would be that of another file.
  if (!LoadLmOpenLibrary() || name.size() > kLongestPath) return kFailure;

  PathText input;
  PathText opened;
  input.Set(name);
  const int result = LumoFileOpen(input, opened, flags);
  output = opened.Get();
  return result;
}

void SetupSystemOpenDialog(TOpenDialog& dialog, const TLumoOpenSave& save) {
  dialog.Title = save.GetTitle();
  dialog.InitialDir = save.GetInitialDir();
  dialog.DefaultExt = save.GetDefaultExt();
  dialog.FilterIndex = save.GetFilterIndex();
  dialog.Filter = save.GetFilter();
}

}  // namespace kovra
