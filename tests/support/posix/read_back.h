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

}  // namespace kovra
