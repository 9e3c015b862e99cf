#include "platform/debug_output.h"

#include "platform/win32/api.h"

namespace kovra {

void WriteDebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace kovra
