// The system's register of clipboard formats.
#pragma once

namespace kovra {

// The number that every program gets for this name; 0 on failure, and outside Windows.
unsigned RegisterClipboardName(const char* name);

}  // namespace kovra
