// The entry point, which only lets go of the sibling library when this one is freed.
#include "host/win32/sibling_library.h"
#include "platform/win32/api.h"

// NOLINTNEXTLINE(readability-identifier-naming): the name the system calls.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID reserved) {
  // At the end of the process the system unloads every library itself, and must not be asked to
  // from here. Only an unload by FreeLibrary comes without the reserved argument.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) kovra::UnloadLmOpenLibrary();
  return TRUE;
}
