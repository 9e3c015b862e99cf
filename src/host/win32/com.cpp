/*
 * Calls methods of an Automation object by name. The constructor turns a program identifier into a
 * live object, and Call and Evaluate both pass through Invoke, which looks up the method and runs
 * it. The ByValue and ByReference helpers wrap the arguments, and failures surface as EOleError.
 */
#include "host/win32/com.h"

#include <algorithm>

namespace kovra {
namespace {

void RequireSuccess(HRESULT result, const char* otherwise) {
  if (FAILED(result)) throw EOleError(otherwise);
}

VARIANT OfType(VARTYPE type) {
  VARIANT variant{};
  variant.vt = type;
  return variant;
}

}  // namespace

OleString::OleString(const WideString& text) : text_(SysAllocString(ToNative(text))) {
  if (text_ == nullptr) throw std::bad_alloc();
}

VARIANT ByValue(LONG number) {
  VARIANT variant = OfType(VT_I4);
  variant.lVal = number;
  return variant;
}

// The variant holds only the address, so the number must live until the call has returned.
VARIANT ByReference(LONG& number) {
  VARIANT variant = OfType(VT_I4 | VT_BYREF);
  variant.plVal = &number;
  return variant;
}

VARIANT ByReference(OleString& text) {
  VARIANT variant = OfType(VT_BSTR | VT_BYREF);
  variant.pbstrVal = text.Address();
  return variant;
}

OleObject::OleObject(const wchar_t* programId) {
  CLSID classId;
  RequireSuccess(CLSIDFromProgID(programId, &classId), "The class is not registered");
  object_ = CreateComObject<IDispatch>(classId);
  if (!object_) throw EOleError("The object cannot be created");
}

// Takes copies because Invoke needs a writable name and reverses the arguments in place.
void OleObject::Call(std::wstring method, std::vector<VARIANT> arguments) {
  Invoke(method, arguments, nullptr);
}

double OleObject::Evaluate(std::wstring method, std::vector<VARIANT> arguments) {
  VARIANT result{};
  // Clears the result on every way out, including a failed conversion. Until the call fills it, it
  // is a valid empty variant.
  const Owned<VARIANT*, VariantClear> cleared(&result);
  Invoke(method, arguments, &result);
  RequireSuccess(VariantChangeType(&result, &result, 0, VT_R8), "The result is not a number");
  return result.dblVal;
}

void OleObject::Invoke(std::wstring& method, std::vector<VARIANT>& arguments, VARIANT* result) {
  // GetIDsOfNames takes an array of writable strings, here an array of one.
  wchar_t* name = method.data();
  DISPID member = 0;
  RequireSuccess(object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &member),
                 "The object lacks the method");

  // Automation takes the last argument first.
  std::reverse(arguments.begin(), arguments.end());
  DISPPARAMS list{.rgvarg = arguments.data(), .cArgs = static_cast<UINT>(arguments.size())};
  RequireSuccess(object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &list,
                                 result, nullptr, nullptr),
                 "The method failed");
}

}  // namespace kovra
