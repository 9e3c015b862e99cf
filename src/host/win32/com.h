// The little of COM that the dialogs need: an apartment, objects, and late-bound calls.
#pragma once

#include <ole2.h>

#include <vector>

#include "platform/exceptions.h"
#include "platform/win32/api.h"

namespace kovra {

struct EOleError : Exception {
  using Exception::Exception;
};

// COM is usable while it lives. A thread that is in an apartment already, of either kind, stays so.
class ComScope {
 public:
  ComScope() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (entered_) CoUninitialize();
  }

 private:
  bool entered_;
};

inline void ReleaseObject(IUnknown* object) { object->Release(); }

template <class Interface>
using ComPtr = Owned<Interface*, ReleaseObject>;

// Null when the class or the interface is not to be had.
template <class Interface>
ComPtr<Interface> CreateComObject(const CLSID& classId) {
  Interface* object = nullptr;
  CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                   IID_PPV_ARGS(&object));
  return ComPtr<Interface>(object);
}

// A string that the method which is called may replace.
class OleString {
 public:
  explicit OleString(const WideString& text = {});
  OleString(const OleString&) = delete;
  OleString& operator=(const OleString&) = delete;
  ~OleString() { SysFreeString(text_); }

  WideString Get() const { return FromNative({text_, SysStringLen(text_)}); }
  BSTR* Address() { return &text_; }

 private:
  BSTR text_;
};

VARIANT ByValue(LONG number);
VARIANT ByReference(LONG& number);
VARIANT ByReference(OleString& text);

// An automation object. Whatever fails raises EOleError.
class OleObject {
 public:
  explicit OleObject(const wchar_t* programId);

  // These differ in whether the method is asked for a result, which must be a number of some kind.
  void Call(std::wstring method, std::vector<VARIANT> arguments);
  double Evaluate(std::wstring method, std::vector<VARIANT> arguments);

 private:
  void Invoke(std::wstring& method, std::vector<VARIANT>& arguments, VARIANT* result);

  ComScope com_;
  ComPtr<IDispatch> object_;
};

}  // namespace kovra
