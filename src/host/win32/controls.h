// What the dialogs share in handling their controls and their messages.
#pragma once

#include <exception>
#include <utility>

#include "platform/geometry.h"
#include "platform/win32/api.h"

namespace kovra {

WideString TextOf(HWND window);
void SetText(HWND window, const WideString& text);

// In the client coordinates of `frame`, which need not be the window's parent.
Rect BoundsIn(HWND frame, HWND window);
void SetBounds(HWND window, Rect bounds);

// From the units of a dialog's template, which follow its font.
Rect ToPixels(HWND dialog, Rect units);

struct ControlKind {
  const wchar_t* windowClass;
  DWORD style = 0;
  DWORD extendedStyle = 0;
};

// A visible control in its dialog's font, last in the tab order.
HWND AddControl(HWND dialog, ControlKind kind, int id, const WideString& text, Rect bounds);

// Closes a dialog as its Cancel button does.
void PostCancel(HWND dialog);

// Exceptions cannot pass through the system's message loop. This keeps the first one that a
// handler raises, and cancels the dialog, so that it can be raised again outside.
class ExceptionRelay {
 public:
  template <class Handler>
  INT_PTR Run(HWND dialog, Handler handler) noexcept {
    try {
      return handler();
    } catch (...) {
      if (!pending_) pending_ = std::current_exception();
      PostCancel(dialog);
      return FALSE;
    }
  }

  void Rethrow() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  }

 private:
  std::exception_ptr pending_;
};

}  // namespace kovra
