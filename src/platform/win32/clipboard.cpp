/*
 * Registers a clipboard format by name; zero means that Windows refused.
 */
#include "platform/clipboard.h"

#include "platform/win32/api.h"

namespace kovra {

unsigned RegisterClipboardName(const char* name) { return RegisterClipboardFormatA(name); }

}  // namespace kovra
