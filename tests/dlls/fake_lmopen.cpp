// It knows the parameter block only by its offsets, as a library from another compiler does.
#include <windows.h>

#include <cstring>

#include "dlls/fakes.h"

namespace kovra {

extern "C" {

SiblingScript* Script() {
  static SiblingScript script;
  return &script;
}

int WINAPI LumoFileOpenDialog(uint8_t* block) {
  constexpr size_t kFileNameOffset = 530;
  SiblingScript& script = *Script();
  script.block.assign(block, block + Load<uint32_t>(block));
  std::memcpy(block + kFileNameOffset, script.choice.c_str(), 2 * (script.choice.size() + 1));
  SetCurrentDirectoryW(L"C:\\");
  return script.dialogResult;
}

int WINAPI LumoFileOpen(const char16_t* name, char16_t* output, const int32_t* flags) {
  Script()->openedName = name;
  Script()->openFlags = *flags;
  output[0] = u'x';
  return Script()->openResult;
}

}  // extern "C"
}  // namespace kovra
