// The Windows headers, and what it takes to call them with the library's own types.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/text.h"

namespace kovra {

inline const wchar_t* ToNative(const WideString& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline wchar_t* ToNativeBuffer(WideString& text) { return reinterpret_cast<wchar_t*>(text.data()); }

inline WideString FromNative(std::wstring_view text) { return {text.begin(), text.end()}; }

// Owns a handle that `Close` releases: Owned<HDC, DeleteDC>.
template <auto Close>
struct Closer {
  template <class Handle>
  void operator()(Handle handle) const {
    Close(handle);
  }
};

template <class Handle, auto Close>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Closer<Close>>;

// A library of the system, never one of the same name from the current folder. Null when absent.
Owned<HMODULE, FreeLibrary> LoadSystemLibrary(const wchar_t* name);

// Looks up an entry point; false when the library lacks it.
template <class Function>
bool Bind(HMODULE library, const char* name, Function*& entry) {
  entry = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
  return entry != nullptr;
}

}  // namespace kovra
