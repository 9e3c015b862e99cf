// Where the library and its host lie, and what a dialog must leave as it found it.
#pragma once

#include "platform/win32/api.h"

namespace kovra {

// The module that holds this code, and with it the dialog templates.
HMODULE ThisModule();

// With the final backslash. A null module stands for the host's executable.
WideString FolderOfModule(HMODULE module);

// Calls a function of the kind that tells the room it needs, terminator included, when it has less.
template <class Query>
WideString QueryText(Query query) {
  WideString text;
  for (;;) {
    const size_t room = text.size();
    text.resize(query(ToNativeBuffer(text), static_cast<DWORD>(room)));
    if (text.size() <= room) return text;
  }
}

// Puts the current folder back: a file dialog moves it to wherever the user browses.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper();
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;
  ~CurrentFolderKeeper() { SetCurrentDirectoryW(ToNative(folder_)); }

 private:
  WideString folder_;
};

}  // namespace kovra
