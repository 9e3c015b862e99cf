#include "model/lzw_hooks.h"

namespace kovra {

constinit TTIFFLZWDecodeFunc TIFFLZWDecodeHook = nullptr;
constinit TTIFFLZWEncodeProc TIFFLZWEncodeHook = nullptr;
constinit TGIFLZWDecodeProc GIFLZWDecodeHook = nullptr;
constinit TGIFLZWEncodeProc GIFLZWEncodeHook = nullptr;

}  // namespace kovra
