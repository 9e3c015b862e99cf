/*
 * Gives the shared LZW coder the TIFF dialect and installs both functions as the initial hooks.
 */
#include "codecs/raster/tiff/lzw.h"

#include "model/lzw_hooks.h"

namespace kovra {
namespace {

constexpr LzwDialect kTiffDialect = {.rootBits = 8, .tiffStyle = true};

}  // namespace

LzwDecoder TIFFLZWDecode(ConstByteSpan strip) { return {strip, kTiffDialect}; }

LzwEncoder TIFFLZWEncode(TStream& dest) { return {dest, kTiffDialect}; }

// Constant initialisation makes the hooks usable during the start-up of other files.
constinit TTIFFLZWDecodeFunc TIFFLZWDecodeHook = TIFFLZWDecode;
constinit TTIFFLZWEncodeProc TIFFLZWEncodeHook = TIFFLZWEncode;

}  // namespace kovra
