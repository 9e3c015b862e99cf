// An independent reading of a file that we wrote.
#pragma once

#include "support/images.h"
#include "support/posix/tools.h"

namespace kovra {

// The first image, as kv24RGB with an alpha channel.
inline TKvBitmap ReadWithImageMagick(const std::filesystem::path& path) {
  return ParseNetpbm(AsBytes(
      RunTool("convert-im6 " + Quoted(path) + "'[0]' -type TrueColorAlpha -depth 8 pam:-")));
}

// The first image as Pillow shows it, with an alpha channel.
inline TKvBitmap ReadWithPillow(const std::filesystem::path& path) {
  constexpr const char* kScript =
      "import sys; from PIL import Image; i = Image.open(sys.argv[1]).convert('RGBA'); "
      "sys.stdout.buffer.write(b'P7 WIDTH %d HEIGHT %d DEPTH 4 MAXVAL 255 TUPLTYPE RGB_ALPHA "
      "ENDHDR ' % i.size + i.tobytes())";
  return ParseNetpbm(
      AsBytes(RunTool("/usr/bin/python3 -c \"" + std::string(kScript) + "\" " + Quoted(path))));
}

}  // namespace kovra
