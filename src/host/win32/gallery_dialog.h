// The library's image-open dialog, with a button that starts the clip-art browser.
#pragma once

#include "host/win32/open_image_dialog.h"

namespace kovra {

class Tkovra4opensave : public TOpenImageDialog {
 public:
  Tkovra4opensave();

  // A pick goes into ClipArtFileName and cancels the dialog. Nothing happens for an edition that
  // has no clip art installed; a browser that is missing, or fails, raises EOleError.
  void BrowseClipArt();

  HWND GalleryButton = nullptr;
  int EditionIndex = 0;
  int ClipArtParam = 0;
  bool ShowGallery = false;
  bool ClipArtOnly = false;  // There is no dialog to cancel.
  WideString ClipArtFileName;

 private:
  void AddGalleryButton();
  void DoClick(int id) override;
};

}  // namespace kovra
