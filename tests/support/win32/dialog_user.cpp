/*
 * Plays the user of a modal dialog from a second thread, while the thread that opened it is busy
 * inside the call. WithUser starts that thread, waits for a dialog and hands it to the script,
 * whose DialogUser finds controls by number and works them with window messages. Effects show up
 * later on the other thread, so WaitUntil polls for them. What goes wrong is thrown, and WithUser
 * reports it as a test failure and dismisses the dialogs that are left.
 */
#include "support/win32/dialog_user.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/win32/controls.h"

namespace kovra {
namespace {

constexpr ULONGLONG kPatience = 120'000;  // Milliseconds, for an emulator on a busy machine.
constexpr DWORD kPollInterval = 10;

using WindowTest = std::function<bool(HWND)>;

// The first window that an enumerating function offers and that passes the test.
template <class Enumerate, class Scope>
HWND Find(Enumerate enumerate, Scope scope, const WindowTest& test) {
  struct Search {
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
      Search& search = *reinterpret_cast<Search*>(self);
      if (search.passes(window)) search.found = window;
      // FALSE ends the enumeration, so the first match is kept.
      return search.found == nullptr;
    }
    const WindowTest& passes;
    HWND found = nullptr;
  } search{test};
  enumerate(scope, Search::Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HasClass(HWND window, std::wstring_view name) {
  wchar_t actual[64];
  // The returned length leaves out the terminator and is 0 on failure, which gives an empty name
  // that matches no class.
  return name == std::wstring_view(actual, GetClassNameW(window, actual, std::size(actual)));
}

// Of nested modal dialogs only the innermost is enabled.
HWND ActiveDialog(DWORD thread, HWND except = nullptr) {
  return Find(EnumThreadWindows, thread, [&](HWND window) {
    // #32770 is the window class that Windows gives its dialogs.
    return window != except && HasClass(window, L"#32770") && IsWindowVisible(window) &&
           IsWindowEnabled(window);
  });
}

}  // namespace

void WaitUntil(const char* what, const std::function<bool()>& condition) {
  // The condition is tested before the first sleep, so one that already holds costs no time.
  for (const ULONGLONG start = GetTickCount64(); !condition(); Sleep(kPollInterval)) {
    if (GetTickCount64() - start > kPatience)
      throw std::runtime_error(std::string("never: ") + what);
  }
}

HWND DialogUser::Control(int id) const {
  if (const HWND child = GetDlgItem(window_, id)) return child;
  // GetDlgItem sees direct children only, while EnumChildWindows also reaches controls inside
  // nested windows. The result is null if neither finds the number.
  return Find(EnumChildWindows, window_, [&](HWND control) { return GetDlgCtrlID(control) == id; });
}

WideString DialogUser::Text(int id) const { return TextOf(Control(id)); }

DialogUser DialogUser::Popup() const {
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  HWND popup = nullptr;
  // The condition stores the window it finds, so the dialog that ended the wait is the one
  // returned.
  WaitUntil("a second dialog opens", [&] { return (popup = ActiveDialog(thread, window_)); });
  return DialogUser(popup);
}

void DialogUser::Click(int id) const {
  const HWND button = Control(id);
  // A null window counts as not enabled, so a missing button and a disabled one both end here.
  if (!IsWindowEnabled(button)) throw std::runtime_error("no button " + std::to_string(id));
  // Posted and not sent, because the command may open another modal dialog, and a sent message
  // would not return until that one closed. It goes to the button's own parent, which need not be
  // the dialog itself.
  PostMessageW(GetParent(button), WM_COMMAND, id, reinterpret_cast<LPARAM>(button));
}

// A posted key passes through the dialog's message loop, which turns keys such as Escape into
// commands.
void DialogUser::Press(UINT key) const { PostMessageW(window_, WM_KEYDOWN, key, 0); }

void DialogUser::CloseWithKey(UINT key) const {
  Press(key);
  WaitUntil("the key closes the dialog", [&] { return !IsWindow(window_); });
}

void DialogUser::CloseWithButton(int id) const {
  Click(id);
  WaitUntil("the button closes the dialog", [&] { return !IsWindow(window_); });
}

void DialogUser::Type(int id, const WideString& text) const { SetText(Control(id), text); }

void DialogUser::Choose(int id, const WideString& entryStart) const {
  const HWND list = Control(id);
  // The search starts at the top and takes the first entry that begins with the text, whatever its
  // case.
  if (SendMessageW(list, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(entryStart.c_str())) < 0) {
    throw std::runtime_error("no entry " + Narrow(entryStart));
  }
  // Selecting by message does not notify the parent, so the two notifications that a user's choice
  // would cause are sent by hand.
  for (const int code : {CBN_SELENDOK, CBN_SELCHANGE}) {
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(list));
  }
}

// The field for the file name is a combo box in some file dialogs and a plain edit box in others.
int DialogUser::NameField() const { return Control(cmb13) != nullptr ? cmb13 : edt1; }
void DialogUser::TypeName(const WideString& name) const { Type(NameField(), name); }
WideString DialogUser::TypedName() const { return Text(NameField()); }

void DialogUser::SelectFile(const WideString& name) const {
  const HWND list =
      Find(EnumChildWindows, window_, [](HWND control) { return HasClass(control, WC_LISTVIEWW); });
  // A partial match accepts an entry that begins with the name. The list reads this structure
  // through its pointer, so it has to belong to this process.
  const LVFINDINFOW wanted{.flags = LVFI_PARTIAL, .psz = ToNative(name)};
  LRESULT index = -1;
  // The list may be filled after the dialog appears, so the search is repeated until it finds an
  // entry.
  WaitUntil("the file is listed", [&] {
    return (index = SendMessageW(list, LVM_FINDITEMW, -1, reinterpret_cast<LPARAM>(&wanted))) >= 0;
  });
  const LVITEMW state{.state = LVIS_SELECTED | LVIS_FOCUSED,
                      .stateMask = LVIS_SELECTED | LVIS_FOCUSED};
  SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

int WithUser(const std::function<int()>& call,
             const std::function<void(const DialogUser&)>& script) {
  std::atomic<bool> returned = false;
  std::thread user([&, caller = GetCurrentThreadId()] {
    try {
      HWND dialog = nullptr;
      // The wait also ends when the call returns, so a call that shows no dialog fails at once and
      // not after the full patience.
      WaitUntil("a dialog opens", [&] { return returned || (dialog = ActiveDialog(caller)); });
      if (dialog == nullptr) throw std::runtime_error("the call showed no dialog");
      script(DialogUser(dialog));
      WaitUntil("the call returns", [&] { return returned.load(); });
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    // The call cannot return while a dialog is open, and the join below would then never be
    // reached. So whatever dialog is active is dismissed, again and again, and nested ones go from
    // the innermost outwards.
    for (; !returned; Sleep(kPollInterval)) {
      const HWND dialog = ActiveDialog(caller);
      if (dialog != nullptr)
        PostMessageW(dialog, WM_COMMAND, GetDlgItem(dialog, IDNO) ? IDNO : IDCANCEL, 0);
    }
  });
  const int result = call();
  // Set before the join, because the user's thread runs until it sees this.
  returned = true;
  user.join();
  return result;
}

}  // namespace kovra
