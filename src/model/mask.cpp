/*
 * Stores the mask's pixels, edits them, and keeps the box and the Full flag that let callers skip
 * work. Pixel edits end in SetRun, which clips the run and can only lower Full; raising it again
 * takes Fill or RecalcFull. The box only grows with edits, so after pixels are cleared it may be
 * too large until RecalcBounds scans the rows.
 */
#include "model/mask.h"

#include <tuple>

#include "model/bit_rows.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// Copies `count` pixels between rows of two masks of one depth.
void CopyRun(TKvMask& dest, Point to, const TKvMask& source, Point from, int count) {
  const ByteSpan out = dest.GetScanline(to.y);
  const ConstByteSpan in = source.GetScanline(from.y);
  if (source.BitsPerPixel() == 1) {
    CopyRowBits(out, in, to.x, from.x, count);
  } else if (count > 0) {
    CopyBytes(out.subspan(to.x), in.subspan(from.x, count));
  }
}

// Keeps the range first..last, moved by `shift`, inside 0..limit - 1.
void FitMove(int& first, int& last, int& shift, int limit, bool clip) {
  // With limit 100, range 10..30 and shift 80, clipping keeps 10..19, which lands on 90..99.
  // Without it the shift becomes 69 and the whole range lands on 79..99.
  if (clip) {
    // The clamp keeps the next two lines from overflowing. A shift by the full limit leaves last
    // below first, which means that nothing remains.
    shift = std::clamp(shift, -limit, limit);
    first = std::max(first, -shift);
    last = std::min(last, limit - shift - 1);
  } else {
    shift = IntLimit(shift, -first, limit - last - 1);
  }
}

}  // namespace

void TKvMask::Allocate(int width, int height, int bitsPerPixel) {
  Require(bitsPerPixel == 1 || bitsPerPixel == 8, "A mask has 1 or 8 bits per pixel");
  // The old content goes first. The new size is set only once the memory is there, so a failed
  // allocation leaves a consistent, empty mask.
  FreeBits();
  const Size size{std::max(width, 0), std::max(height, 0)};
  const int64_t rowLen = CalcRowLen(size.width, bitsPerPixel);
  if (rowLen > std::numeric_limits<int>::max()) throw std::bad_alloc();
  bits_.resize(BufferLength(rowLen * size.height));
  size_ = size;
  bitsPerPixel_ = bitsPerPixel;
  rowLen_ = static_cast<int>(rowLen);
}

void TKvMask::Resize(int width, int height) {
  TKvMask resized;
  // A mask that was never allocated has depth 0 and becomes a 1-bit one.
  resized.Allocate(width, height, std::max(bitsPerPixel_, 1));
  for (int y = 0; y < std::min(height, Height()); ++y) {
    CopyRun(resized, {0, y}, *this, {0, y}, std::min(width, Width()));
  }
  // An empty box must not get here: clamping would turn its marker into a real column.
  if (!IsEmpty()) resized.GrowBounds(X1, Y1, X2, Y2);
  // Added pixels are 0, so a mask that grows is no longer full.
  resized.Full = Full && width <= Width() && height <= Height();
  *this = std::move(resized);
}

void TKvMask::FreeBits() { *this = {}; }

int TKvMask::GetPixel(int x, int y) const {
  if (!size_.Contains(x, y)) return 0;
  const ConstByteSpan row = GetScanline(y);
  return bitsPerPixel_ == 1 ? GetRowBit(row.data(), x) : row[x];
}

void TKvMask::SetPixel(int x, int y, int value) {
  if (!size_.Contains(x, y)) return;
  if (value != 0) GrowBounds(x, y, x, y);
  // SetRun takes only 1 for a set bit, so other non-zero values are turned into 1 first.
  SetRun(bitsPerPixel_ == 1 ? value != 0 : value, x, x, y);
}

int TKvMask::SetRun(int value, int x1, int x2, int y) {
  const int begin = std::max(x1, 0);
  // A run of -3..4 becomes 0..5 with the end excluded, and 5 is returned.
  const int end = std::min(x2, Width() - 1) + 1;
  if (begin >= end || size_.IsEmpty()) return 0;

  const ByteSpan row = GetScanline(std::clamp(y, 0, Height() - 1));
  if (bitsPerPixel_ == 1) {
    FillRowBits(row, begin, end, value == 1);
  } else {
    std::ranges::fill(row.subspan(begin, end - begin), static_cast<uint8_t>(value));
  }
  Full = Full && value == (bitsPerPixel_ == 1 ? 1 : 255);
  return end - begin;
}

void TKvMask::Fill(int value) {
  // The byte is written as it is, so 255 sets every pixel at either depth.
  std::ranges::fill(bits_, static_cast<uint8_t>(value));
  Full = value == 255;
}

void TKvMask::Clear() {
  Fill(0);
  ClearBounds();
}

void TKvMask::RecalcBounds() {
  ClearBounds();
  for (int y = 0; y < Height(); ++y) {
    int first = 0;
    while (first < Width() && !IsPixelSet(first, y)) ++first;
    if (first == Width()) continue;
    int last = Width() - 1;
    while (!IsPixelSet(last, y)) --last;
    GrowBounds(first, y, last, y);
  }
}

void TKvMask::RecalcFull() {
  TKvBitmap rows;
  // The temporary bitmap works on the mask's own memory, which requires both classes to lay out
  // rows alike.
  rows.AttachMemory(bits_.data(), Width(), Height(), bitsPerPixel_ == 1 ? kv1g : kv8g, false);
  rows.UpdateFull();
  Full = rows.Full;
}

void TKvMask::MoveContent(int& dx, int& dy, bool clip) {
  if (IsEmpty()) RecalcBounds();
  if (IsEmpty() || size_.IsEmpty()) return;
  LimitBounds();

  Point shift{dx, dy};
  FitMove(X1, X2, shift.x, Width(), clip);
  FitMove(Y1, Y2, shift.y, Height(), clip);
  // Only the shortened move is reported back; with clipping the caller's values stay.
  if (!clip) std::tie(dx, dy) = std::pair(shift.x, shift.y);
  if (shift == Point{}) return;

  // The old and new places may overlap, so the rows are read from a copy, which also holds the
  // range just fitted.
  const TKvMask old = *this;
  Clear();
  if (old.X2 < old.X1 || old.Y2 < old.Y1) return;
  for (int y = old.Y1; y <= old.Y2; ++y) {
    CopyRun(*this, {old.X1 + shift.x, y + shift.y}, old, {old.X1, y}, old.X2 - old.X1 + 1);
  }
  GrowBounds(old.X1 + shift.x, old.Y1 + shift.y, old.X2 + shift.x, old.Y2 + shift.y);
}

void TKvMask::ClearBounds() {
  // With the largest and smallest values in place, the first GrowBounds takes over the new box
  // unchanged.
  X1 = Y1 = kNoBounds;
  X2 = Y2 = 0;
}

void TKvMask::GrowBounds(int x1, int y1, int x2, int y2) {
  if (size_.IsEmpty()) return;
  X1 = std::min(X1, x1);
  Y1 = std::min(Y1, y1);
  X2 = std::max(X2, x2);
  Y2 = std::max(Y2, y2);
  LimitBounds();
}

void TKvMask::LimitBounds() {
  for (int* x : {&X1, &X2}) *x = IntLimit(*x, 0, Width() - 1);
  for (int* y : {&Y1, &Y2}) *y = IntLimit(*y, 0, Height() - 1);
}

}  // namespace kovra
