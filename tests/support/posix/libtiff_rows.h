// Reads TIFF files with libtiff, the independent decoder that our own is measured against.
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
};

// Reads one row after the other, as a program that shows the rows as they come would.
LibtiffRows ReadWithLibtiff(ConstByteSpan bytes);

// The first strip of any file as it is stored, or nothing unless libtiff reads all of it without
// an error or a warning.
Bytes ReadStripWithLibtiff(ConstByteSpan bytes);

}  // namespace kovra
