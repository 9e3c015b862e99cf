// The host's open dialog: that of the sibling library, or the system's where it is absent.
#pragma once

#include "host/lumo_open_save.h"
#include "host/win32/file_dialog.h"

namespace kovra {

struct TLmOpen {
  TLmOpen() = delete;

  static constexpr int kSuccess = 0;
  static constexpr int kFailure = -1;

  // Gives each empty text of the block the default for its kind of dialog.
  static void PrepareDialog(TLumoOpenSave& save);

  // Both pass the sibling library's result on unchanged.
  static int OpenDialog(TLumoOpenSave& save);
  static int FileOpen(WideStringView name, WideString& output, int32_t* flags);
};

// All but the initial file name.
void SetupSystemOpenDialog(TOpenDialog& dialog, const TLumoOpenSave& save);

}  // namespace kovra
