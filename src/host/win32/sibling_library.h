// lmopen.dll, the library that holds the host's own file dialogs.
#pragma once

#include "host/lumo_open_save.h"

namespace kovra {

// True when the library is loaded, which it then stays until this one is unloaded. It is never
// taken from the current folder, and one that lacks a function below counts as absent.
bool LoadLmOpenLibrary();
// Called when this library is freed; at the end of the process the system unloads both.
void UnloadLmOpenLibrary();
bool IsLmOpenLibraryLoaded();

// The library must be loaded. Both return 0 for success.
int LumoFileOpenDialog(TLmOpenParams& params);
int LumoFileOpen(PathText& name, PathText& output, int32_t* flags);

}  // namespace kovra
