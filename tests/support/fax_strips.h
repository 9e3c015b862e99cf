// Fax strips of random code sequences that the fax standards allow. They are made without the
// library's encoder and its code tables: the generator picks every mode and run itself, codes them
// from the tables of the recommendations, and knows the rows they code.
#pragma once

#include <random>
#include <string>

#include "codecs/raster/fax/fax.h"

namespace kovra {

struct FaxStrip {
  FaxCoding coding = FaxCoding::kGroup4;
  FillOrder order = FillOrder::kHighBitFirst;
  bool alignedEndOfLine = false;  // Fill makes every end-of-line code end on a byte.
  int width = 1;
  int height = 1;
  Bytes data;
};

// A TIFF file of one strip, in which the codes give white for 0.
Bytes TiffOfFaxStrip(const FaxStrip& strip);

// Its coding, fill order, fill and size, for a test's trace.
std::string Describe(const FaxStrip& strip);

struct GeneratedFax {
  FaxStrip strip;
  std::vector<Bytes> rows;  // As the decoder writes them: set bits and padding white.
};

// Also modes that a conforming encoder would not choose where another fits (horizontal codes
// instead of vertical ones, changes beyond b2), when `lax`.
GeneratedFax GenerateFax(std::mt19937& random, const FaxStrip& shape, bool lax = false);

// So many strips of every coding, fill order and kind of fill, from 1 to 6000 pixels wide, the
// same on every call.
std::vector<GeneratedFax> GeneratedFaxes(int count);

}  // namespace kovra
