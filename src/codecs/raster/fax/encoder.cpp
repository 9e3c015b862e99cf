/*
 * Turns rows of set-bit-is-white pixels into fax codes, row by row. EncodeRow first reduces a row
 * to the columns where its colour changes, then codes that list either as plain runs or against
 * the list of the row above, as the coding asks. The two lists are swapped after each row, so rows
 * must come in order from the top. Codes gather in a bit buffer that is passed on in large pieces,
 * and Finish must come last to hand over the rest.
 */
#include "codecs/raster/fax/fax.h"
#include "model/bit_rows.h"

namespace kovra {
namespace {

constexpr size_t kFlushSize = 1 << 15;

void FindChanges(ConstByteSpan row, int width, FaxChanges& changes) {
  changes.clear();
  BitReader pixels(row);
  uint32_t before = 1;
  for (int64_t x = 0; x < width; x += 32) {
    const uint32_t word = pixels.Read(32);
    // Each pixel is compared with its left neighbour, the last one of the word before included, so
    // a set bit marks a change. Starting from white, pixels 1100... give an edge at column 2.
    uint32_t edges = word ^ (before << 31 | word >> 1);
    before = word & 1;
    // Clears edges beyond the row: with 10 columns left only the top 10 bits stay.
    if (width - x < 32) edges &= ~(~0u >> (width - x));
    while (edges != 0) {
      const int bit = std::countl_zero(edges);
      changes.push_back(static_cast<int>(x + bit));
      edges ^= 1u << (31 - bit);
    }
  }
  changes.insert(changes.end(), kFaxClosingChanges, width);
}

}  // namespace

FaxEncoder::FaxEncoder(TStream& dest, int width, FaxCoding coding, FillOrder fillOrder)
    : dest_(dest),
      width_(width),
      coding_(coding),
      fillOrder_(fillOrder),
      reference_(kFaxClosingChanges, width) {}

void FaxEncoder::EncodeRow(ConstByteSpan row) {
  FindChanges(row, width_, current_);
  switch (coding_) {
    case FaxCoding::kModifiedHuffman: EncodeFaxRowMH(); break;
    case FaxCoding::kGroup3: EncodeFaxRow1D(); break;
    case FaxCoding::kGroup3TwoDimensional: EncodeFaxRowG3(); break;
    case FaxCoding::kGroup4: EncodeFaxRowG4(); break;
  }
  std::swap(current_, reference_);
  firstRow_ = false;
  if (bits_.Size() >= kFlushSize) Flush();
}

void FaxEncoder::Finish() {
  if (coding_ == FaxCoding::kGroup3TwoDimensional || coding_ == FaxCoding::kGroup4) {
    Put(kFaxEndOfLine);
  }
  if (coding_ == FaxCoding::kGroup4) Put(kFaxEndOfLine);
  bits_.AlignToByte();
  Flush();
}

void FaxEncoder::EncodeFaxRowMH() {
  PutRuns();
  bits_.AlignToByte();
}

void FaxEncoder::EncodeFaxRow1D() {
  Put(kFaxEndOfLine);
  PutRuns();
}

void FaxEncoder::EncodeFaxRowG3() {
  Put(kFaxEndOfLine);
  bits_.Write(firstRow_ ? 1 : 0, 1);
  if (firstRow_) {
    PutRuns();
  } else {
    EncodeFaxRowG4();
  }
}

void FaxEncoder::EncodeFaxRowG4() {
  int position = -1;  // An imaginary white pixel stands before the row.
  size_t next = 0;
  size_t above = 0;
  while (position < width_) {
    const bool black = next % 2 != 0;
    above = FindChangeAbove(reference_, above, position, black);
    const int change = current_[next];
    const int offset = change - reference_[above];
    // Pass is tested before the offset. With changes above at 10 and 11 and ours at 12, the offset
    // of 2 would fit, yet 11 < 12 makes it a pass, which keeps the colour and `next`.
    if (reference_[above + 1] < change) {
      Put(kFaxPass);
      position = reference_[above + 1];
    } else if (offset >= -kFaxMaxOffset && offset <= kFaxMaxOffset) {
      Put(kFaxVertical[offset + kFaxMaxOffset]);
      position = change;
      ++next;
    } else {
      Put(kFaxHorizontal);
      // Counts from column 0 at the row's start, where a position of -1 would make the run one
      // pixel too long.
      PutRun(change - std::max(position, 0), black);
      position = current_[next + 1];
      PutRun(position - change, !black);
      next += 2;
    }
  }
}

void FaxEncoder::PutRuns() {
  int position = 0;
  // A row that begins in black has its first change at 0, and so gets a white run of 0 first.
  for (size_t i = 0; position < width_; ++i) {
    PutRun(current_[i] - position, i % 2 != 0);
    position = current_[i];
  }
}

void FaxEncoder::PutRun(int run, bool black) {
  while (run >= kFaxMakeUpStep) {
    const int part = std::min(run - run % kFaxMakeUpStep, kFaxLongestMakeUp);
    Put(FaxRunCodeTable[black][FaxRunEntry(part)]);
    run -= part;
  }
  // A code below the make-up step closes every run, even with 0 left, since the decoder waits for
  // it after a make-up code.
  Put(FaxRunCodeTable[black][run]);
}

void FaxEncoder::Flush() {
  const ByteSpan bytes = bits_.TakeBytes();
  if (fillOrder_ == FillOrder::kLowBitFirst) ReverseBitsInBytes(bytes);
  dest_.WriteBuffer(bytes);
}

}  // namespace kovra
