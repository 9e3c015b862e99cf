// A user at the dialogs that a call shows, played by another thread.
#pragma once

#include <functional>

#include "platform/win32/api.h"

namespace kovra {

// The number of a control in the system's file dialog.
inline constexpr int kFileTypeList = 0x470;

// Whatever waits throws, and so fails the test, when a generous time has passed.
void WaitUntil(const char* what, const std::function<bool()>& condition);

// One dialog of the calling thread. Controls are found by their number, at any depth.
class DialogUser {
 public:
  explicit DialogUser(HWND window) : window_(window) {}

  HWND Window() const { return window_; }
  HWND Control(int id) const;  // Null when there is none.
  WideString Text(int id) const;

  // Waits for a dialog that this one opens.
  DialogUser Popup() const;

  // These return at once, as what they start may be another dialog.
  void Click(int id) const;
  void Press(UINT key) const;

  // Presses the key, or clicks the button, and waits for the dialog to go.
  void CloseWithKey(UINT key) const;
  void CloseWithButton(int id) const;

  void Type(int id, const WideString& text) const;
  void Choose(int id, const WideString& entryStart) const;

  // In a file dialog.
  void TypeName(const WideString& name) const;
  WideString TypedName() const;
  void SelectFile(const WideString& name) const;

 private:
  int NameField() const;

  HWND window_;
};

// Makes the call, and runs `script` on the first dialog that it shows. Dialogs that a failed script
// leaves open are cancelled.
int WithUser(const std::function<int()>& call,
             const std::function<void(const DialogUser&)>& script);

}  // namespace kovra
