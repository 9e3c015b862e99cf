// The four exports that show a dialog.
#include "exports/call.h"
#include "exports/win32/name_buffer.h"
#include "host/win32/gallery_dialog.h"
#include "host/win32/lm_open.h"
#include "host/win32/process.h"
#include "host/win32/save_image_dialog.h"
#include "host/win32/sibling_library.h"
#include "kovra.h"

namespace kovra {
namespace {

constexpr FileFilter kSaveFilters[] = {kAllGraphicsFilter, kBmpFilter, kGifFilter, kJpegFilter,
                                       kTiffFilter,        kPngFilter, kTgaFilter, kPxmFilter,
                                       kJp2Filter,         kJ2kFilter, kPcxFilter};
constexpr FileFilter kMetafileFilters[] = {kWmfFilter, kEmfFilter};

WideString FolderFrom(const char* initialDir) {
  return Widen(initialDir != nullptr ? initialDir : "");
}

// Stores the name that `choose` gives in the host's buffer. An empty one means that none was
// chosen.
template <class Choose>
int HandOutName(char* fileName, Choose choose) {
  // The buffer is needed for the result, so without one no dialog is shown.
  if (fileName == nullptr) return KOVRA_NOT_CHOSEN;
  return Guarded(KOVRA_NOT_CHOSEN, [&] {
    // Stands before the dialog runs, since a file dialog can change the current folder, which the
    // whole process shares with the host.
    const CurrentFolderKeeper keeper;
    const WideString chosen = choose();
    if (chosen.empty()) return KOVRA_NOT_CHOSEN;
    // Raises if the name cannot be stored, and leaves the buffer untouched; the guard then reports
    // KOVRA_NOT_CHOSEN.
    WriteNameBuffer(fileName, chosen);
    return KOVRA_CHOSEN;
  });
}

// Serves both dialog classes through the field names they share. The host's buffer supplies the
// name to start with, so callers must have ruled out a null fileName; a null initialDir is fine.
template <class ImageDialog>
void SetUp(ImageDialog& dialog, const char* fileName, const char* initialDir,
           std::span<const FileFilter> filters) {
  dialog.ShowPlacesBar = false;
  dialog.InitialDir = FolderFrom(initialDir);
  dialog.AutoSetFilter = false;
  dialog.Filter = JoinFilters(filters);
  dialog.FileName = ReadNameBuffer(fileName);
}

// The sibling library, where there is one, has a say in whether a chosen file may be used.
bool SiblingAccepts(const WideString& fileName) {
  WideString opened;
  int32_t flags = 1;
  // Without the library the test ends at the first operand: the file is accepted and FileOpen is
  // not called.
  return !IsLmOpenLibraryLoaded() ||
         TLmOpen::FileOpen(fileName, opened, &flags) == TLmOpen::kSuccess;
}

}  // namespace

extern "C" {

int KOVRA_CALL kovra4Open(HWND owner, char* fileName, const char* initialDir, int /*unused1*/,
                          int /*unused2*/, int /*unused3*/) {
  return HandOutName(fileName, [&] {
    TLumoOpenSave request = TLumoOpenSave::CreateForOwner(HandleToLong(owner));
    request.SetInitialDir(FolderFrom(initialDir));
    request.SetKind(okGraphics);
    request.SetFilter(JoinFilters(kOpenGraphicsFilters));
    request.SetFileName(ReadNameBuffer(fileName));
    // The sibling is asked only after a successful dialog. Its refusal gives an empty name, which
    // the host sees as KOVRA_NOT_CHOSEN, just like a cancelled dialog.
    const bool chosen =
        TLmOpen::OpenDialog(request) == TLmOpen::kSuccess && SiblingAccepts(request.GetFileName());
    return chosen ? request.GetFileName() : WideString();
  });
}

int KOVRA_CALL kovra4OpenMAX(HWND owner, char* fileName, const char* initialDir, int edition,
                             int clipArtParam, int showGallery, int useImageDialog) {
  // Zero selects the plain dialog, which ignores the three numbers passed on and offers graphics
  // files instead of metafiles.
  if (useImageDialog == 0) {
    return kovra4Open(owner, fileName, initialDir, edition, clipArtParam, showGallery);
  }
  return HandOutName(fileName, [&] {
    Tkovra4opensave dialog;
    SetUp(dialog, fileName, initialDir, kMetafileFilters);
    dialog.OwnerWindow = owner;
    dialog.EditionIndex = edition;
    dialog.ClipArtParam = clipArtParam;
    dialog.ShowGallery = showGallery != 0;
    // When Execute gives false, a clip art name may still be there to return; if that is empty
    // too, nothing was chosen.
    return dialog.Execute() ? dialog.FileName : dialog.ClipArtFileName;
  });
}

// Uses the buffer for output only: unlike the other dialogs, it neither starts from the name in it
// nor takes a folder.
int KOVRA_CALL kovra4OpenClipart(HWND owner, char* fileName, int edition, int clipArtParam) {
  return HandOutName(fileName, [&] {
    Tkovra4opensave dialog;
    dialog.OwnerWindow = owner;
    dialog.EditionIndex = edition;
    dialog.ClipArtParam = clipArtParam;
    dialog.ClipArtOnly = true;
    dialog.BrowseClipArt();
    return dialog.ClipArtFileName;
  });
}

// Returns KOVRA_FAILED for a cancelled dialog as well as for an error, so the host cannot tell
// them apart.
int KOVRA_CALL kovra4SaveEx(HGLOBAL image, HWND owner, char* fileName, const char* initialDir) {
  if (fileName == nullptr) return KOVRA_FAILED;
  return Guarded(KOVRA_FAILED, [&] {
    const CurrentFolderKeeper keeper;
    // Loaded before the dialog is made, so a block that holds no image fails without showing
    // anything.
    HostImage picture(image);
    // Set before the dialog gets the same IO, so that it cannot overwrite a setting made there.
    picture.IO().Params.JpegQuality = 100;

    TSaveImageDialog dialog(picture.IO());
    SetUp(dialog, fileName, initialDir, kSaveFilters);
    dialog.OwnerWindow = owner;
    dialog.OverwritePrompt = true;
    if (!dialog.Execute()) return KOVRA_FAILED;
    // The name is handed over before the save, so one that the host cannot take raises before any
    // file is written.
    WriteNameBuffer(fileName, dialog.FileName);
    picture.SaveToFile(dialog.FileName);
    return KOVRA_OK;
  });
}

}  // extern "C"
}  // namespace kovra
