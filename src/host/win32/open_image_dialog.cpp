#include "host/win32/open_image_dialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include "host/preview.h"
#include "host/win32/dialog_ids.h"
#include "host/win32/process.h"

namespace kovra {
namespace {

INT_PTR CALLBACK PassCommandsUp(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return FALSE;
  SendMessageW(GetParent(panel), message, wParam, lParam);
  return TRUE;
}

Owned<HBITMAP, DeleteObject> ToSystemBitmap(const TKvBitmap& picture) {
  const BITMAPINFO info{{.biSize = sizeof(BITMAPINFOHEADER),
                         .biWidth = picture.GetWidth(),
                         .biHeight = -picture.GetHeight(),
                         .biPlanes = 1,
                         .biBitCount = 24}};
  void* bits = nullptr;
  Owned<HBITMAP, DeleteObject> bitmap(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; bitmap && y < picture.GetHeight(); ++y) {
    out = std::copy_n(picture.GetScanline(y), picture.GetRowLen(), out);
  }
  return bitmap;
}

}  // namespace

TOpenImageDialog::TOpenImageDialog() : TOpenDialog(FileUse::kOpen, IDD_OPEN_IMAGE) {}

bool TOpenImageDialog::Execute() {
  if (AutoSetFilter) Filter = FiltersOfFormatTable(FileUse::kOpen);
  infoPanel_ = nullptr;
  previewedFile_.clear();
  return TOpenDialog::Execute();
}

void TOpenImageDialog::DoShow() {
  infoPanel_ = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_INFO_PANEL), Inset(),
                                  PassCommandsUp, 0);
  SetWindowLongPtrW(infoPanel_, GWLP_ID, IDC_INFO_PANEL);
  SetText(infoPanel_, u"InfoPanel");
  Arrange();
  if (OnShow) OnShow();
  DoSelectionChange();
}

// The panel continues the rows of the name and the type; the preview stands beside all of them.
void TOpenImageDialog::Arrange() {
  const auto system = [&](int id) { return BoundsIn(Inset(), GetDlgItem(Window(), id)); };
  const Rect typeLabel = system(stc2);
  const Rect types = system(cmb1);
  const Rect cancel = system(IDCANCEL);

  const int top = PlaceBelowCancel().top;
  const Rect panel{typeLabel.left, top, cancel.right, top + BoundsIn(Inset(), infoPanel_).Height()};
  SetBounds(infoPanel_, panel);
  for (const int id : {IDC_FORMAT, IDC_DIMENSIONS, IDC_RESOLUTION}) {
    const HWND value = GetDlgItem(infoPanel_, id);
    const Rect row = BoundsIn(infoPanel_, value);
    SetBounds(value, {types.left - panel.left, row.top, types.right - panel.left, row.bottom});
  }

  const HWND preview = GetDlgItem(Inset(), IDC_PREVIEW);
  const Rect column = BoundsIn(Inset(), preview);
  SetBounds(preview, {column.left, system(lst1).top, column.right, panel.bottom});
}

void TOpenImageDialog::DoSelectionChange() {
  if (infoPanel_ == nullptr) return;
  WideString path(UNICODE_STRING_MAX_CHARS, u'\0');
  SendMessageW(Window(), CDM_GETFILEPATH, path.size() - 1, reinterpret_cast<LPARAM>(path.data()));
  path.resize(path.find(u'\0'));
  if (path == previewedFile_) return;
  previewedFile_ = path;
  ShowPreview(path);
}

void TOpenImageDialog::ShowPreview(const WideString& fileName) {
  const HWND frame = GetDlgItem(Inset(), IDC_PREVIEW);
  RECT box{};
  GetClientRect(frame, &box);
  const Preview preview =
      LoadPreview(fileName, {box.right, box.bottom}, clBtnFace).value_or(Preview{});

  auto picture = preview.picture.IsEmpty() ? nullptr : ToSystemBitmap(preview.picture);
  SendMessageW(frame, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.get()));
  picture_ = std::move(picture);

  // A frame without a picture paints nothing, so what lies behind it must.
  const Rect bounds = BoundsIn(Inset(), frame);
  const RECT behind{bounds.left, bounds.top, bounds.right, bounds.bottom};
  RedrawWindow(Inset(), &behind, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

  SetText(GetDlgItem(infoPanel_, IDC_FORMAT), Widen(preview.format));
  SetText(GetDlgItem(infoPanel_, IDC_DIMENSIONS), Widen(preview.size));
  SetText(GetDlgItem(infoPanel_, IDC_RESOLUTION), Widen(preview.resolution));
}

}  // namespace kovra
