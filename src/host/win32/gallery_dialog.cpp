#include "host/win32/gallery_dialog.h"

#include "host/win32/com.h"
#include "host/win32/dialog_ids.h"
#include "host/win32/editions.h"
#include "host/win32/product_folders.h"
#include "platform/file.h"

namespace kovra {
namespace {

void Reactivate(HWND window) {
  EnableWindow(window, TRUE);
  SetActiveWindow(window);
}

}  // namespace

Tkovra4opensave::Tkovra4opensave() {
  OnShow = [this] { AddGalleryButton(); };
}

void Tkovra4opensave::AddGalleryButton() {
  if (!ShowGallery) return;
  const Rect cancel = BoundsIn(InfoPanel(), GetDlgItem(Window(), IDCANCEL));
  GalleryButton = AddControl(InfoPanel(), {L"Button", WS_TABSTOP | BS_PUSHBUTTON}, IDC_GALLERY,
                             u"ClipArt Gallery", {cancel.left, 0, cancel.right, cancel.Height()});
}

void Tkovra4opensave::DoClick(int id) {
  if (id != IDC_GALLERY) return;
  // The browser knows only the host's window, so it would leave this dialog open to clicks.
  EnableWindow(Window(), FALSE);
  const Owned<HWND, Reactivate> disabled(Window());
  BrowseClipArt();
}

void Tkovra4opensave::BrowseClipArt() {
  OleObject browser(L"lmclipart5.ClipArtBrowser");
  const WideString installation = InstallationFolder(GetEditionKey(EditionIndex, kProductKeyKind));
  if (installation.empty()) return;

  LONG param = ClipArtParam;
  LONG edition = EditionIndex;
  OleString folder(installation + u"\\ClipArt");
  browser.Call(L"Init", {ByReference(param), ByReference(edition), ByReference(folder)});
  if (!FileExists(folder.Get() + u"\\lmclipart.def")) return;

  OleString picked;
  if (browser.Evaluate(L"Open", {ByValue(HandleToLong(OwnerWindow)), ByReference(picked)}) == 0)
    return;
  ClipArtFileName = picked.Get();
  if (!ClipArtOnly) PostCancel(Window());
}

}  // namespace kovra
