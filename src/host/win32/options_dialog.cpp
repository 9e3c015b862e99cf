#include "host/win32/options_dialog.h"

#include <commctrl.h>

#include "host/win32/dialog_ids.h"
#include "host/win32/process.h"

namespace kovra {
namespace {

using enum FormatOption::Kind;

// The layout, in the units of the template.
constexpr int kMargin = 7;
constexpr int kFieldLeft = 93;
constexpr int kNumberRight = 133;
constexpr int kRight = 193;
constexpr int kFieldHeight = 13;
constexpr int kTextHeight = 10;
constexpr int kLabelDrop = 2;
constexpr int kListHeight = 120;
constexpr int kRowGap = 4;

constexpr ControlKind kLabel{WC_STATICW, WS_GROUP};
constexpr ControlKind kCheckBox{WC_BUTTONW, WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX};
constexpr ControlKind kList{WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST};
constexpr ControlKind kNumberField{WC_EDITW, WS_TABSTOP | ES_NUMBER, WS_EX_CLIENTEDGE};
constexpr ControlKind kArrows{UPDOWN_CLASSW,
                              UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS};

}  // namespace

bool TfIOPreviews::Execute(HWND owner) {
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
  const INT_PTR button = DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORMAT_OPTIONS), owner,
                                         Procedure, reinterpret_cast<LPARAM>(this));
  relay_.Rethrow();
  return button == IDOK;
}

INT_PTR CALLBACK TfIOPreviews::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
  auto* dialog = reinterpret_cast<TfIOPreviews*>(GetWindowLongPtrW(window, DWLP_USER));
  if (dialog == nullptr) return FALSE;

  dialog->window_ = window;
  return dialog->relay_.Run(window, [&] {
    if (message == WM_INITDIALOG) dialog->Build();
    if (message == WM_COMMAND) dialog->OnCommand(LOWORD(wParam), HIWORD(wParam));
    return message == WM_COMMAND;
  });
}

void TfIOPreviews::Build() {
  SetText(window_, Widen(formatName_ + " Options"));
  int top = kMargin;
  for (int i = 0; i < std::ssize(page_.Options()); ++i) top += AddRow(i, top) + kRowGap;
  if (page_.Options().empty()) {
    AddControl(window_, kLabel, IDC_OPTION_LABEL, u"This format has no options.",
               ToPixels(window_, {kMargin, top, kRight, top + kTextHeight}));
    top += kTextHeight + kRowGap;
  }
  MakeRoom(ToPixels(window_, {.bottom = top - kRowGap}).bottom);
  ShowStates();
  SendMessageW(window_, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(GetNextDlgTabItem(window_, nullptr, FALSE)), TRUE);
}

// Returns the row's height.
int TfIOPreviews::AddRow(int index, int top) {
  const FormatOption& option = page_.Options()[index];
  const auto add = [&](ControlKind kind, int firstId, const std::string& text, Rect units) {
    return AddControl(window_, kind, firstId + index, Widen(text), ToPixels(window_, units));
  };
  if (option.kind == kCheck) {
    add(kCheckBox, IDC_OPTION, option.label, {kMargin, top, kRight, top + kTextHeight});
    return kTextHeight;
  }

  add(kLabel, IDC_OPTION_LABEL, option.label + ":",
      {kMargin, top + kLabelDrop, kFieldLeft, top + kFieldHeight});
  if (option.kind == kChoice) {
    const HWND list = add(kList, IDC_OPTION, "", {kFieldLeft, top, kRight, top + kListHeight});
    for (const std::string& choice : option.choices) {
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(choice).c_str()));
    }
  } else {
    add(kNumberField, IDC_OPTION, "", {kFieldLeft, top, kNumberRight, top + kFieldHeight});
    const HWND arrows = add(kArrows, IDC_OPTION_ARROWS, "", {});
    SendMessageW(arrows, UDM_SETRANGE32, option.lowest, option.highest);
  }
  return kFieldHeight;
}

// Puts the buttons behind the rows, on the screen and in the tab order, and centres the dialog.
void TfIOPreviews::MakeRoom(int height) {
  for (const int id : {IDOK, IDCANCEL}) {
    const HWND button = GetDlgItem(window_, id);
    const Rect bounds = BoundsIn(window_, button);
    SetWindowPos(button, HWND_BOTTOM, bounds.left, bounds.top + height, 0, 0, SWP_NOSIZE);
  }
  const Rect owner = BoundsIn(HWND_DESKTOP, GetParent(window_));
  Size size = BoundsIn(HWND_DESKTOP, window_).GetSize();
  size.height += height;
  MoveWindow(window_, owner.left + (owner.Width() - size.width) / 2,
             owner.top + (owner.Height() - size.height) / 2, size.width, size.height, FALSE);
  SendMessageW(window_, DM_REPOSITION, 0, 0);
}

void TfIOPreviews::OnCommand(int id, int code) {
  if (id == IDOK) ReadNumbers();
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(window_, id);
    return;
  }
  const int index = id - IDC_OPTION;
  if (index < 0 || index >= std::ssize(page_.Options())) return;

  if (code == CBN_SELCHANGE) {
    page_.Choose(index, static_cast<int>(SendDlgItemMessageW(window_, id, CB_GETCURSEL, 0, 0)));
  } else if (code == BN_CLICKED) {
    page_.Choose(index, IsDlgButtonChecked(window_, id) == BST_CHECKED);
  } else if (code != EN_KILLFOCUS) {
    return;
  }
  ReadNumbers();
  ShowStates();
}

// A field that holds no number keeps its value.
void TfIOPreviews::ReadNumbers() {
  for (int i = 0; i < std::ssize(page_.Options()); ++i) {
    if (page_.Options()[i].kind != kNumber) continue;
    BOOL valid = FALSE;
    const UINT value = GetDlgItemInt(window_, IDC_OPTION + i, &valid, TRUE);
    if (valid) page_.Choose(i, static_cast<int>(value));
  }
}

void TfIOPreviews::ShowStates() {
  const std::vector<OptionsPage::State> states = page_.States();
  for (int i = 0; i < std::ssize(states); ++i) {
    const int value = states[i].value;
    switch (page_.Options()[i].kind) {
      case kChoice: SendDlgItemMessageW(window_, IDC_OPTION + i, CB_SETCURSEL, value, 0); break;
      case kNumber: SetDlgItemInt(window_, IDC_OPTION + i, value, TRUE); break;
      case kCheck: CheckDlgButton(window_, IDC_OPTION + i, value); break;
    }
    for (const int firstId : {IDC_OPTION, IDC_OPTION_LABEL, IDC_OPTION_ARROWS}) {
      if (const HWND control = GetDlgItem(window_, firstId + i))
        EnableWindow(control, states[i].enabled);
    }
  }
}

}  // namespace kovra
