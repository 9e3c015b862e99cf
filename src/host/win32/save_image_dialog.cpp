/*
 * Runs the save dialog for an image engine and lets the user edit format options before the format
 * is final. DoClick keeps each accepted page in editedPages_, and Execute applies at most one of
 * them once the dialog is accepted. Until then the engine's parameters stay untouched, so
 * cancelling discards the edits.
 */
#include "host/win32/save_image_dialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include "host/win32/dialog_ids.h"
#include "host/win32/options_dialog.h"

namespace kovra {
namespace {

const TKvFileFormatEntry* FormatOf(const WideString& fileName) {
  return FindFileFormatByExtension(ExtractFileExt(fileName));
}

}  // namespace

TSaveImageDialog::TSaveImageDialog(TImageIO& attachedIO)
    : TOpenDialog(FileUse::kSave, IDD_SAVE_IMAGE), AttachedIO(attachedIO) {}

bool TSaveImageDialog::Execute() {
  if (AutoSetFilter) Filter = FiltersOfFormatTable(FileUse::kSave);
  // The system adds the extension before it looks for a file to ask about.
  DefaultExt = Widen(ChosenFilter().FirstExtension());
  // Pages left from an earlier run would otherwise be applied to this one.
  editedPages_.clear();
  if (!TOpenDialog::Execute()) return false;

  const TKvFileFormatEntry* format = FormatOf(FileName);
  // The key is the kind of page, not the format, so formats that share a page share its edits.
  if (format != nullptr && editedPages_.contains(format->OptionsPages)) {
    editedPages_.at(format->OptionsPages).ApplyTo(AttachedIO.Params);
  }
  return true;
}

FileFilter TSaveImageDialog::ChosenFilter() const {
  const std::vector<FileFilter> filters = SplitFilters(Filter);
  // FilterIndex counts from 1; an index outside the list gives an empty filter.
  return FilterIndex >= 1 && FilterIndex <= std::ssize(filters) ? filters[FilterIndex - 1]
                                                                : FileFilter{};
}

// It has a list of recent names in some versions of the system's dialog.
HWND TSaveImageDialog::NameField() const {
  const HWND withList = GetDlgItem(Window(), cmb13);
  return withList != nullptr ? withList : GetDlgItem(Window(), edt1);
}

void TSaveImageDialog::DoShow() { SetBounds(GetDlgItem(Inset(), IDC_OPTIONS), PlaceBelowCancel()); }

void TSaveImageDialog::DoTypeChange() {
  const FileFilter filter = ChosenFilter();
  const WideString extension = Widen(filter.FirstExtension());
  if (extension.empty()) return;
  // The extension begins with its dot, which CDM_SETDEFEXT does not expect, hence the + 1.
  SendMessageW(Window(), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension.c_str() + 1));

  // The extension decides the format, so that of another format must not stay.
  const WideString name = TextOf(NameField());
  // With a PNG filter chosen, "photo.bmp" becomes "photo.png". A name whose extension belongs to
  // no known format is left alone, since its dot may be part of the name.
  if (FormatOf(name) != nullptr && !filter.Lists(ExtractFileExt(name))) {
    SetText(NameField(), name.substr(0, name.rfind(u'.')) + extension);
  }
}

void TSaveImageDialog::DoClick(int id) {
  if (id != IDC_OPTIONS) return;
  const TKvFileFormatEntry* format = FormatOf(TextOf(NameField()));
  // The typed name goes before the filter, as it does in Execute.
  if (format == nullptr) format = FindFileFormatByExtension(ChosenFilter().FirstExtension());
  if (format == nullptr) return;

  const TKvOptionsPages page = format->OptionsPages;
  // A page edited earlier in this run opens with those edits, a new one with the engine's
  // parameters.
  TfIOPreviews options(format->FullName,
                       editedPages_.contains(page)
                           ? editedPages_.at(page)
                           : OptionsPage(page, AttachedIO.Params, *AttachedIO.KvBitmap()));
  if (options.Execute(Window())) editedPages_.insert_or_assign(page, options.Page());
}

}  // namespace kovra
