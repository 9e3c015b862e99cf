/*
 * Registers nothing and answers 0 for any name.
 */
#include "platform/clipboard.h"

namespace kovra {

unsigned RegisterClipboardName(const char*) { return 0; }

}  // namespace kovra
