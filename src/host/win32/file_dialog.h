// The system's dialog for choosing a file, and the way to add controls of our own to it.
#pragma once

#include "host/file_filters.h"
#include "host/win32/controls.h"

namespace kovra {

class TOpenDialog {
 public:
  TOpenDialog() = default;
  TOpenDialog(const TOpenDialog&) = delete;
  TOpenDialog& operator=(const TOpenDialog&) = delete;
  virtual ~TOpenDialog() = default;

  // True when a file was chosen; FileName and FilterIndex then tell which. It may change the
  // current folder. What a handler raises closes the dialog and is raised from here.
  virtual bool Execute();

  HWND OwnerWindow = nullptr;
  WideString Title;
  WideString FileName;
  WideString InitialDir;
  WideString DefaultExt;  // With its dot.
  WideString Filter;
  int FilterIndex = 1;
  bool OverwritePrompt = false;
  bool ShowPlacesBar = true;

 protected:
  TOpenDialog(FileUse use, int templateId) : use_(use), templateId_(templateId) {}

  // While the dialog shows: the window made from the template, and the system's dialog around it.
  HWND Inset() const { return inset_; }
  HWND Window() const { return GetParent(inset_); }

  // Where a third button belongs, in the inset's coordinates.
  Rect PlaceBelowCancel() const;

  virtual void DoShow() {}
  virtual void DoSelectionChange() {}
  virtual void DoTypeChange() {}
  virtual void DoClick(int /*id*/) {}

 private:
  static UINT_PTR CALLBACK Hook(HWND inset, UINT message, WPARAM wParam, LPARAM lParam);
  void Handle(UINT message, WPARAM wParam, LPARAM lParam);

  FileUse use_ = FileUse::kOpen;
  int templateId_ = 0;
  HWND inset_ = nullptr;
  ExceptionRelay relay_;
};

}  // namespace kovra
