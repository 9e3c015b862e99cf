// The run-length coding of 4- and 8-bit bitmaps. Outside it, an index takes a byte at either depth.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"

namespace kovra {

class BmpRunLengthDecoder {
 public:
  BmpRunLengthDecoder(ConstByteSpan data, int bitCount) : data_(data), bitCount_(bitCount) {}

  // Decodes the next row, in which the pixels that the file skips get index 0. Returns how many
  // pixels are known, which is fewer than the row holds once the data has run out.
  size_t ReadRow(ByteSpan indexes);

 private:
  void RepeatValue(ByteSpan dest, uint8_t value) const;
  size_t CopyLiterals(ByteSpan dest, int count);

  ByteReader data_;
  int bitCount_;
  size_t column_ = 0;
  int rowsToSkip_ = 0;
};

// Appends one row with its end-of-line mark.
void EncodeBMPRLERow(ByteWriter& dest, ConstByteSpan indexes, int bitCount);

void EndBMPRLEData(ByteWriter& dest);

}  // namespace kovra
