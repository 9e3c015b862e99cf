// An in-process COM server whose one class has the methods Init and Open.
#include <ole2.h>

#include "dlls/fakes.h"
#include "platform/win32/api.h"

namespace kovra {

// The state shared between the test and the objects here: they record their calls and references
// in it, and its fields pick and fails decide how Open ends. C linkage keeps the name plain, so it
// can be looked up in the library.
extern "C" BrowserScript* Script() {
  static BrowserScript script;
  return &script;
}

namespace {

// An ampersand marks an argument that came by reference.
WideString Describe(const VARIANT& argument) {
  // Types that are not expected become a question mark, so a wrong argument shows up in the
  // recorded call.
  switch (argument.vt) {
    case VT_I4: return Widen(std::to_string(argument.lVal));
    case VT_I4 | VT_BYREF: return u"&" + Widen(std::to_string(*argument.plVal));
    case VT_BSTR | VT_BYREF: return u"&" + FromNative(*argument.pbstrVal);
    default: return u"?";
  }
}

// The objects are static, so they only count their references.
template <class Interface>
struct Object : Interface {
  HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
    *object = id == IID_IUnknown || id == __uuidof(Interface) ? this : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // All objects count into one number, which returns to its start only when every reference has
  // been released.
  ULONG WINAPI AddRef() override { return ++Script()->references; }
  ULONG WINAPI Release() override { return --Script()->references; }
};

struct Browser : Object<IDispatch> {
  enum Method { kInit = 1, kOpen };

  HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* method) override {
    const std::wstring_view name = names[0];
    *method = name == L"Init" ? kInit : kOpen;
    return name == L"Init" || name == L"Open" ? S_OK : DISP_E_UNKNOWNNAME;
  }

  HRESULT WINAPI Invoke(DISPID method, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO*, UINT*) override {
    BrowserScript& script = *Script();
    script.calls += method == kInit ? u"Init(" : u"Open(";
    // Automation passes arguments last to first, so counting down records them in the order of the
    // call.
    for (UINT i = arguments->cArgs; i-- > 0;) {
      script.calls += Describe(arguments->rgvarg[i]) + (i > 0 ? u"," : u")");
    }
    if (method == kInit) return S_OK;
    // The failing call has been recorded by now, but its arguments stay untouched.
    if (script.fails) return E_FAIL;

    // It leaves a name behind even when nothing was picked.
    SysReAllocString(arguments->rgvarg[0].pbstrVal,
                     script.pick.empty() ? L"C:\\looked-at.wmf" : ToNative(script.pick));
    result->vt = VT_BOOL;
    // The true value of this type is -1, so the named constants are used and not a plain bool.
    result->boolVal = script.pick.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }
};

struct Factory : Object<IClassFactory> {
  HRESULT WINAPI CreateInstance(IUnknown*, REFIID id, void** object) override {
    // Each request gets the same object, with a reference added by QueryInterface for the caller
    // to release.
    static Browser browser;
    return browser.QueryInterface(id, object);
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

}  // namespace
}  // namespace kovra

// COM calls this to get the factory. The class identifier is ignored, so any class leads to the
// same one.
HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID id, void** object) {
  static kovra::Factory factory;
  return factory.QueryInterface(id, object);
}
