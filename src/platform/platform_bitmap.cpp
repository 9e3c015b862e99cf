/*
 * Holds bottom-up pixel rows either in a global block laid out as a packed bitmap or in a system
 * section, with bits_ pointing at whichever has them. Canvas moves the rows from block to section,
 * and ReleasePackedDib copies them back when needed. Shape must run before storage is made,
 * because both kinds are sized from what it sets.
 */
#include "platform/platform_bitmap.h"

#include <limits>
#include <new>

namespace kovra {

int VclPixelFormatToBitCount(TPixelFormat format) {
  constexpr std::array kBits = {0, 1, 4, 8, 15, 16, 24, 32};
  return kBits[static_cast<size_t>(format)];
}

int64_t VclRowLen(int width, TPixelFormat format) {
  // A 15-bit pixel takes a whole word.
  const int bits = VclPixelFormatToBitCount(format == pf15bit ? pf16bit : format);
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words or 16
  // bytes.
  return (int64_t{width} * bits + 31) / 32 * 4;
}

TBitmap::TBitmap(Size size, TPixelFormat format) : format_(format) {
  Shape(size);
  if (!Empty()) PlaceInNewBlock();
}

TBitmap TBitmap::WithCanvas(Size size, TPixelFormat format) {
  TBitmap bitmap(format);
  bitmap.Shape(size);
  if (bitmap.Empty()) return bitmap;
  // The system's sections start zero-filled, as new rows do.
  bitmap.section_ = DibSection::Create(bitmap.size_, VclPixelFormatToBitCount(format));
  // The size is dropped as well, so that Empty() tells the caller there is no canvas.
  if (!bitmap.section_) return TBitmap(format);
  bitmap.section_->SetColorTable(bitmap.colors_);
  bitmap.bits_ = bitmap.section_->Bits();
  return bitmap;
}

void TBitmap::Shape(Size size) {
  size_ = {std::max(size.width, 0), std::max(size.height, 0)};
  const int64_t rowLen = VclRowLen(size_.width, format_);
  if (rowLen > std::numeric_limits<int>::max()) throw std::bad_alloc();
  rowLen_ = static_cast<int>(rowLen);
  if (format_ == pf1bit) colors_[1] = kWhite;
}

void TBitmap::SetColors(const ColorTable& colors) {
  colors_ = colors;
  // Compares all 256 entries, so a shorter grey palette with other padding does not count as grey.
  gray_ = colors_ == kGrayRamp;
  if (section_) section_->SetColorTable(colors_);
}

bool TBitmap::Monochrome() const {
  return format_ == pf1bit && colors_[0] == kBlack && colors_[1] == kWhite;
}

DeviceContext TBitmap::Canvas() {
  if (!section_ && !Empty()) {
    section_ = DibSection::Create(size_, VclPixelFormatToBitCount(format_));
    if (section_) {
      section_->SetColorTable(colors_);
      // AllRows still reads the block through bits_ here, so the copy must come before bits_ is
      // redirected and the block freed.
      std::ranges::copy(AllRows(), section_->Bits());
      bits_ = section_->Bits();
      block_ = {};
    }
  }
  return section_ ? section_->Context() : nullptr;
}

bool TBitmap::CanExchangeSides() const {
  const int64_t bits = VclPixelFormatToBitCount(format_);
  // At 24 bits, 4 by 8 passes with rows of 12 and 24 bytes; 4 by 5 fails, since 15 bytes would
  // need padding to 16.
  return !section_ && size_.width * bits == rowLen_ * int64_t{8} &&
         size_.height * bits == VclRowLen(size_.height, format_) * 8;
}

void TBitmap::ExchangeSides() {
  std::swap(size_.width, size_.height);
  rowLen_ = static_cast<int>(VclRowLen(size_.width, format_));
}

GlobalBlock TBitmap::ReleasePackedDib() {
  if (section_) {
    // Must be taken before PlaceInNewBlock redirects bits_; the section keeps these rows alive
    // until the exchange below.
    const ConstByteSpan drawn = AllRows();
    PlaceInNewBlock();
    CopyBytes(AllRows(), drawn);
  }
  // Leaves an empty bitmap of the same format, without its colours.
  return std::exchange(*this, TBitmap(format_)).block_;
}

ByteSpan TBitmap::AllRows() const {
  return {bits_, static_cast<size_t>(rowLen_) * static_cast<size_t>(size_.height)};
}

void TBitmap::PlaceInNewBlock() {
  const int bitCount = VclPixelFormatToBitCount(format_);
  block_ = GlobalBlock(PackedDibSize(bitCount, rowLen_, size_.height));
  // At 8 bits the rows start at 40 + 1024 = 1064, after the header and 256 colours.
  bits_ = block_.Data().data() + PackedDibRowsOffset(bitCount);
}

void TBitmap::Swap(TBitmap& other) noexcept {
  std::swap(size_, other.size_);
  std::swap(format_, other.format_);
  std::swap(rowLen_, other.rowLen_);
  std::swap(bits_, other.bits_);
  std::swap(block_, other.block_);
  std::swap(section_, other.section_);
  std::swap(colors_, other.colors_);
  std::swap(gray_, other.gray_);
}

TBitmap DuplicateTBitmap(const TBitmap& source) {
  if (source.Empty()) return {{1, 1}, source.PixelFormat()};
  TBitmap copy(source.GetSize(), source.PixelFormat());
  copy.SetColors(source.Colors());
  // The copy's rows lie in a block of its own even when the source has a canvas.
  for (int y = 0; y < source.Height(); ++y) CopyBytes(copy.ScanLine(y), source.ScanLine(y));
  return copy;
}

void CopyTBitmap(const TBitmap& source, TBitmap& dest) { dest = DuplicateTBitmap(source); }

}  // namespace kovra
