#include "platform/debug_output.h"

namespace kovra {

// There is no channel to a debugger here, and the host's own output is not ours to write to.
void WriteDebugOutput(const char* /*text*/) {}

}  // namespace kovra
