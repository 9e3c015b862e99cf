// Reads a bilevel TIFF file with libtiff, the independent decoder that our own is measured against.
#pragma once

#include <vector>

#include "platform/bytes.h"

namespace kovra {

struct LibtiffRows {
  // As our fax decoder writes them: set bits white, and the padding too.
  std::vector<Bytes> rows;
  // How many rows came before libtiff's first error or warning about the data. Later ones may
  // have been guessed.
  int cleanRows = 0;
  bool opened = false;
};

// Reads one row after the other, at most `most`.
LibtiffRows ReadWithLibtiff(ConstByteSpan file, int most = 1 << 30);

}  // namespace kovra
