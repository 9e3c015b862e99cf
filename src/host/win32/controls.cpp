#include "host/win32/controls.h"

#include "host/win32/process.h"

namespace kovra {
namespace {

Rect ToRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

WideString TextOf(HWND window) {
  const int room = GetWindowTextLengthW(window) + 1;
  WideString text(room, u'\0');
  text.resize(GetWindowTextW(window, ToNativeBuffer(text), room));
  return text;
}

void SetText(HWND window, const WideString& text) { SetWindowTextW(window, ToNative(text)); }

Rect BoundsIn(HWND frame, HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&bounds), 2);
  return ToRect(bounds);
}

void SetBounds(HWND window, Rect bounds) {
  MoveWindow(window, bounds.left, bounds.top, bounds.Width(), bounds.Height(), TRUE);
}

Rect ToPixels(HWND dialog, Rect units) {
  RECT rect{units.left, units.top, units.right, units.bottom};
  MapDialogRect(dialog, &rect);
  return ToRect(rect);
}

HWND AddControl(HWND dialog, ControlKind kind, int id, const WideString& text, Rect bounds) {
  const HWND control = CreateWindowExW(kind.extendedStyle, kind.windowClass, ToNative(text),
                                       WS_CHILD | WS_VISIBLE | kind.style, bounds.left, bounds.top,
                                       bounds.Width(), bounds.Height(), dialog,
                                       static_cast<HMENU>(LongToHandle(id)), ThisModule(), nullptr);
  SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

void PostCancel(HWND dialog) {
  PostMessageW(dialog, WM_COMMAND, IDCANCEL,
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

}  // namespace kovra
