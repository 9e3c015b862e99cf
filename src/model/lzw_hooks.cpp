/*
 * Defines both GIF hooks as null before any constructor can run.
 */
#include "model/lzw_hooks.h"

namespace kovra {

constinit TGIFLZWDecodeProc GIFLZWDecodeHook = nullptr;
constinit TGIFLZWEncodeProc GIFLZWEncodeHook = nullptr;

}  // namespace kovra
