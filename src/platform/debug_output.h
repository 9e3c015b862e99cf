// Text for an attached debugger.
#pragma once

namespace kovra {

void WriteDebugOutput(const char* text);

}  // namespace kovra
