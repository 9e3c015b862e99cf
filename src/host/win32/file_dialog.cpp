#include "host/win32/file_dialog.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>

#include "host/win32/com.h"
#include "host/win32/process.h"

namespace kovra {
namespace {

const wchar_t* NullIfEmpty(const WideString& text) {
  return text.empty() ? nullptr : ToNative(text);
}

// Zeros in place of the bars; the string's own terminator ends the list.
WideString SystemFilter(const WideString& filter) {
  WideString list = JoinFilters(SplitFilters(filter));
  std::replace(list.begin(), list.end(), u'|', u'\0');
  return list;
}

}  // namespace

bool TOpenDialog::Execute() {
  const WideString filter = SystemFilter(Filter);
  const WideString extension = DefaultExt.substr(DefaultExt.starts_with(u'.') ? 1 : 0);
  WideString name = FileName;
  name.resize(UNICODE_STRING_MAX_CHARS);

  OPENFILENAMEW request{.lStructSize = sizeof request,
                        .hwndOwner = OwnerWindow,
                        .hInstance = ThisModule(),
                        .lpstrFilter = NullIfEmpty(filter),
                        .nFilterIndex = static_cast<DWORD>(std::max(FilterIndex, 1)),
                        .lpstrFile = ToNativeBuffer(name),
                        .nMaxFile = static_cast<DWORD>(name.size()),
                        .lpstrInitialDir = NullIfEmpty(InitialDir),
                        .lpstrTitle = NullIfEmpty(Title),
                        .Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                        .lpstrDefExt = NullIfEmpty(extension),
                        .lCustData = reinterpret_cast<LPARAM>(this),
                        .lpfnHook = Hook,
                        .lpTemplateName = MAKEINTRESOURCEW(templateId_),
                        .FlagsEx = ShowPlacesBar ? 0 : DWORD{OFN_EX_NOPLACESBAR}};
  request.Flags |= templateId_ != 0 ? OFN_ENABLETEMPLATE | OFN_ENABLEHOOK : OFN_ENABLESIZING;
  if (OverwritePrompt) request.Flags |= OFN_OVERWRITEPROMPT;

  const ComScope com;
  const auto run = use_ == FileUse::kSave ? GetSaveFileNameW : GetOpenFileNameW;
  bool chosen = run(&request);
  if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // The system shows no dialog at all for an initial name that it dislikes.
    name[0] = 0;
    chosen = run(&request);
  }
  relay_.Rethrow();
  if (!chosen) return false;

  FileName = name.substr(0, name.find(u'\0'));
  FilterIndex = static_cast<int>(request.nFilterIndex);
  return true;
}

Rect TOpenDialog::PlaceBelowCancel() const {
  const Rect cancel = BoundsIn(inset_, GetDlgItem(Window(), IDCANCEL));
  const int step = cancel.top - BoundsIn(inset_, GetDlgItem(Window(), IDOK)).top;
  return {cancel.left, cancel.top + step, cancel.right, cancel.bottom + step};
}

UINT_PTR CALLBACK TOpenDialog::Hook(HWND inset, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(inset, DWLP_USER, reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
  }
  auto* dialog = reinterpret_cast<TOpenDialog*>(GetWindowLongPtrW(inset, DWLP_USER));
  if (dialog == nullptr) return FALSE;

  dialog->inset_ = inset;
  return dialog->relay_.Run(dialog->Window(), [&] {
    dialog->Handle(message, wParam, lParam);
    return FALSE;
  });
}

void TOpenDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) DoClick(LOWORD(wParam));
  if (message != WM_NOTIFY) return;

  const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
  switch (notice->hdr.code) {
    case CDN_INITDONE: return DoShow();
    case CDN_FOLDERCHANGE:
    case CDN_SELCHANGE: return DoSelectionChange();
    case CDN_TYPECHANGE:
      FilterIndex = static_cast<int>(notice->lpOFN->nFilterIndex);
      return DoTypeChange();
    default: return;
  }
}

}  // namespace kovra
