// The open dialog with a preview of the selected image beside it, and a panel of facts below.
#pragma once

#include <functional>

#include "host/win32/file_dialog.h"

namespace kovra {

class TOpenImageDialog : public TOpenDialog {
 public:
  TOpenImageDialog();

  bool Execute() override;

  // Replaces Filter with the formats that can be read.
  bool AutoSetFilter = true;
  std::function<void()> OnShow;

 protected:
  // The clicks of a button on it reach DoClick.
  HWND InfoPanel() const { return infoPanel_; }

 private:
  void DoShow() override;
  void DoSelectionChange() override;
  void Arrange();
  void ShowPreview(const WideString& fileName);

  HWND infoPanel_ = nullptr;
  WideString previewedFile_;
  Owned<HBITMAP, DeleteObject> picture_;
};

}  // namespace kovra
