// The format-options dialog: a row of controls for each option of one page.
#pragma once

#include "host/format_options.h"
#include "host/win32/controls.h"

namespace kovra {

class TfIOPreviews {
 public:
  TfIOPreviews(std::string formatName, OptionsPage page)
      : formatName_(std::move(formatName)), page_(std::move(page)) {}

  // True when the user accepted the page as it then is.
  bool Execute(HWND owner);
  const OptionsPage& Page() const { return page_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void Build();
  int AddRow(int index, int top);
  void MakeRoom(int height);
  void OnCommand(int id, int code);
  void ReadNumbers();
  void ShowStates();

  std::string formatName_;
  OptionsPage page_;
  HWND window_ = nullptr;
  ExceptionRelay relay_;
};

}  // namespace kovra
