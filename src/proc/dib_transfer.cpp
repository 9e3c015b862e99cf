/*
 * Turns bitmaps into packed bitmaps in global memory blocks, and draws packed bitmaps into a
 * target bitmap. On the way out, an unsupported format becomes kv24RGB first; PackedDib then works
 * out the layout, and the block is either filled by CopyArea or taken over from the platform
 * bitmap. On the way in, the header is read, the target allocated and the rows checked before a
 * drawing service gets them. Top-down plain rows are drawn as bottom-up ones and turned over
 * afterwards.
 */
#include "proc/dib_transfer.h"

#include <optional>
#include <string>

#include "model/bit_rows.h"
#include "model/byte_writer.h"
#include "model/debug_log.h"
#include "model/dib_bitmap.h"
#include "platform/draw_dib.h"
#include "proc/dib_header.h"

namespace kovra {
namespace {

constexpr PixelFormatSet kDibFormats = {kv1g, kv8p, kv8g, kv24RGB};
constexpr double kInchesPerMetre = 39.3700787;

void Log(std::string_view step) { WriteDebugLog("_CopyBitmaptoDIBEx: " + std::string(step)); }

// Opens the log, and tells whether the bitmap has to become kv24RGB first.
bool BeginTransfer(const TKvBitmap& bitmap) {
  Log("begin");
  if (kDibFormats.Contains(bitmap.GetPixelFormat())) return false;
  Log("not supported pixel format, converting to 24bit and recurse");
  // An empty bitmap goes on unconverted. For others, kv24RGB is in the set, so the callers'
  // recursion ends after one step.
  return !bitmap.IsEmpty();
}

// What a packed bitmap of some pixels of a bitmap holds besides those pixels.
class PackedDib {
 public:
  // Later initialisers use fields declared before them, so the order of the fields matters. An
  // unsupported format arrives here only with an empty bitmap.
  PackedDib(const TKvBitmap& bitmap, Size size)
      : format_(kDibFormats.Contains(bitmap.GetPixelFormat()) ? bitmap.GetPixelFormat()
                                                              : kvNoFormat),
        size_(size),
        bitCount_(PixelFormatBitCount(format_)),
        rowsOffset_(bitCount_ == 0 ? kPackedDibHeaderSize : PackedDibRowsOffset(bitCount_)),
        rowLen_(CalcRowLen(size.width, bitCount_)),
        palette_(format_ == kv8p ? bitmap.Palette() : kGrayRamp) {
    Log("allocate " + std::to_string(BlockSize()) + " bytes");
  }

  // Computed in 64 bits, as rowLen_ is, so that FitsItsHeader sees the true size of a huge image.
  int64_t BlockSize() const { return rowsOffset_ + rowLen_ * size_.height + kPackedDibSpareSize; }

  bool FitsItsHeader() const { return BlockSize() <= kLargestPackedDib; }

  // Takes y from the top, while the rows are stored from the bottom up: of 3 rows, row 0 lies 2
  // row lengths behind rowsOffset_ and row 2 right at it.
  ByteSpan Row(const GlobalBlock& block, int y) const {
    return block.Data().subspan(static_cast<size_t>(rowsOffset_ + rowLen_ * (size_.height - 1 - y)),
                                static_cast<size_t>(rowLen_));
  }

  // The positive height declares the bottom-up order that Row() uses. The resolution is in pixels
  // per metre: 96 dpi gives 3779.5, cut to 3779. With 0 colours used, the table has the full
  // length for its depth.
  void WriteHeader(const GlobalBlock& block, int dpiX, int dpiY) const {
    ByteWriter header;
    header.U32(kPackedDibHeaderSize).U32(size_.width).U32(size_.height).U16(1).U16(bitCount_);
    header.U32(DibHeader::kRgb).U32(0);
    header.U32(Trunc(dpiX * kInchesPerMetre)).U32(Trunc(dpiY * kInchesPerMetre)).U32(0).U32(0);
    if (bitCount_ == 1) {
      Log("kv1g");
      header.U32(0).U32(0xFFFFFFFF);
    } else if (bitCount_ == 8) {
      Log("kv8g or kv8p");
      for (const TRGBPixel color : palette_) header.U32(ColorInteger(color));
    } else if (bitCount_ == 24) {
      Log("kv24RGB");
    }
    CopyBytes(block.Data(), header.Data());
  }

  // A block taken over from a platform bitmap may hold anything in its unused bytes. The padding
  // includes the byte in which the pixels end: 10 pixels of 1 bit in a 4-byte row leave 3 bytes,
  // cleared from bit 2 on.
  void ClearPadding(const GlobalBlock& block) const {
    const int64_t usedBits = int64_t{size_.width} * bitCount_;
    const auto padding = static_cast<size_t>(rowLen_ - usedBits / 8);
    for (int y = 0; y < size_.height && padding > 0; ++y) {
      FillRowBits(Row(block, y).last(padding), static_cast<int>(usedBits % 8),
                  static_cast<int>(padding * 8), false);
    }
    const ByteSpan spare =
        block.Data().subspan(static_cast<size_t>(BlockSize()) - kPackedDibSpareSize);
    std::fill(spare.begin(), spare.end(), 0);
  }

 private:
  TKvPixelFormat format_;
  Size size_;
  int bitCount_;
  int rowsOffset_;
  int64_t rowLen_;
  ColorTable palette_;
};

// What the rectangle covers outside the bitmap stays zero.
GlobalBlock CopyArea(const TKvBitmap& bitmap, Rect area, int dpiX, int dpiY) {
  if (area.right == 0) area.right = bitmap.GetWidth();
  if (area.bottom == 0) area.bottom = bitmap.GetHeight();
  // A rectangle with swapped edges counts as empty instead of giving a negative size.
  const PackedDib dib(bitmap, {std::max(area.Width(), 0), std::max(area.Height(), 0)});
  GlobalBlock block;
  if (!dib.FitsItsHeader()) return block;
  try {
    block = GlobalBlock(dib.BlockSize());
  } catch (const std::bad_alloc&) {
    return block;
  }
  dib.WriteHeader(block, dpiX, dpiY);
  if (bitmap.IsEmpty()) return block;

  const Rect inside = area.ClippedTo(bitmap.GetSize());
  // With area.left at -5, column 0 of the bitmap lands in column 5 of the block.
  const int destX = inside.left - area.left;
  const size_t pixelBytes = bitmap.GetBitCount() / 8;
  for (int y = inside.top; y < inside.bottom; ++y) {
    const ByteSpan row = dib.Row(block, y - area.top);
    if (bitmap.GetPixelFormat() == kv1g) {
      CopyRowBits(row, bitmap.Row(y), destX, inside.left, inside.Width());
    } else {
      CopyBytes(row.subspan(destX * pixelBytes),
                bitmap.Row(y).subspan(inside.left * pixelBytes, inside.Width() * pixelBytes));
    }
  }
  return block;
}

// The bytes of the colour table or masks between header and rows; nothing for an unknown layout.
std::optional<int64_t> ColorBytes(const DibHeader& header) {
  switch (header.bitCount) {
    case 1:
    case 4:
    case 8: return header.ColorTableSize();
    case 24: return 0;
    case 16:
    case 32:
      if (header.compression == DibHeader::kRgb) return 0;
      if (header.compression == DibHeader::kBitFields) return DibHeader::kMasksSize;
      return std::nullopt;
    default: return std::nullopt;
  }
}

int64_t RowsOffset(const DibHeader& header) {
  return header.headerSize + ColorBytes(header).value_or(0);
}

// The system trusts the header, so it is handed only what really has the bytes that it declares.
ConstByteSpan FindRows(const DibHeader& header, ConstByteSpan dib, ConstByteSpan bits) {
  const int64_t rowsOffset = RowsOffset(header);
  if (header.headerSize < kPackedDibHeaderSize || rowsOffset > std::ssize(dib)) return {};
  // Rows are looked for behind the colours only in a known layout. Otherwise the span stays empty,
  // which the caller takes as nothing to draw.
  if (bits.empty() && ColorBytes(header)) bits = dib.subspan(static_cast<size_t>(rowsOffset));

  // Dividing the bytes among the rows avoids a product that could overflow. A row of 10 pixels at
  // 24 bits takes 32 bytes, so 95 bytes for 3 rows give 31 each and are refused. Compressed rows
  // have no fixed length and go by the declared image size.
  const bool complete = header.HasPlainRows() ? CalcRowLen(header.size.width, header.bitCount) <=
                                                    std::ssize(bits) / header.Extent().height
                                              : header.imageSize <= bits.size();
  return complete ? bits : ConstByteSpan();
}

// The header and colours of a top-down bitmap, declared bottom-up: every version of the drawing
// services takes rows that way, and the drawing is turned over afterwards.
Bytes DeclaredBottomUp(const DibHeader& header, ConstByteSpan dib) {
  constexpr size_t kHeightOffset = 8;
  // Relies on FindRows having checked that the data reaches as far as RowsOffset.
  Bytes info(dib.begin(), dib.begin() + static_cast<ptrdiff_t>(RowsOffset(header)));
  Store<uint32_t>(&info[kHeightOffset], static_cast<uint32_t>(header.Extent().height));
  return info;
}

void TurnOver(TKvDibbitmap& bitmap) {
  const int rowLen = bitmap.GetRowLen();
  for (int top = 0, bottom = bitmap.GetHeight() - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(bitmap.GetScanline(top), bitmap.GetScanline(top) + rowLen,
                     bitmap.GetScanline(bottom));
  }
}

}  // namespace

GlobalBlock _CopyBitmaptoDIBEx(const TKvBitmap& bitmap, Rect area, int dpiX, int dpiY) {
  if (BeginTransfer(bitmap)) {
    return _CopyBitmaptoDIBEx(bitmap.ConvertedCopy(kv24RGB), area, dpiX, dpiY);
  }
  return CopyArea(bitmap, area, dpiX, dpiY);
}

GlobalBlock MoveBitmapToDIB(TKvBitmap& bitmap, int dpiX, int dpiY) {
  if (BeginTransfer(bitmap)) {
    bitmap.SetPixelFormat(kv24RGB);
    return MoveBitmapToDIB(bitmap, dpiX, dpiY);
  }
  GlobalBlock block;
  if (bitmap.GetLocation() == kvTBitmap && !bitmap.IsEmpty()) {
    // Copies the format, size and palette, so the header can still be written after the bitmap has
    // given up its block.
    const PackedDib dib(bitmap, bitmap.GetSize());
    if (dib.FitsItsHeader()) {
      // The block holds no transparency, so the mask goes before the rows may need a copy.
      bitmap.RemoveAlphaChannel();
      block = bitmap.GetVclBitmap().ReleasePackedDib();
      dib.WriteHeader(block, dpiX, dpiY);
      dib.ClearPadding(block);
    }
  } else {
    block = CopyArea(bitmap, {}, dpiX, dpiY);
  }
  // The image goes even when no block was made.
  bitmap.FreeImage();
  return block;
}

DibDrawing CopyDIBToDibbitmap(ConstByteSpan dib, TKvDibbitmap& target, ConstByteSpan bits) {
  if (dib.size() < kPackedDibHeaderSize) return {};
  ByteReader reader(dib);
  const DibHeader header = DibHeader::Read(reader);
  DibDrawing drawing{.bitCount = header.bitCount};
  const Size size = header.Extent();
  // The target is allocated before the rows are checked, so a failed drawing can still have
  // changed it.
  if (!target.AllocateBits(size.width, size.height, header.bitCount == 1 ? 1 : 24)) {
    return drawing;
  }
  bits = FindRows(header, dib, bits);
  if (bits.empty()) return drawing;

  // Other compressions than plain rows have no top-down form that the system knows of.
  const bool turned = header.IsTopDown() && header.HasPlainRows();
  // Has to outlive both drawing calls, since info may point into it.
  const Bytes bottomUp = turned ? DeclaredBottomUp(header, dib) : Bytes();
  const void* info = turned ? bottomUp.data() : dib.data();
  if (const DrawDibContext context = OpenDrawDib()) {
    const Rect whole = Rect::Of(size);
    drawing.drawn = DrawDibBitmap(context, target.DC(), whole, info, bits.data(), whole, 0);
    CloseDrawDib(context);
  }
  // A second way for pixels with masks, when the first was not available or failed.
  if (!drawing.drawn && header.compression == DibHeader::kBitFields) {
    drawing.drawn = CopyDibToDevice(target.DC(), size, info, bits.data());
  }
  if (drawing.drawn && turned) TurnOver(target);
  return drawing;
}

DibDrawing CopyDIBToDibbitmap(GlobalHandle dib, TKvDibbitmap& target, ConstByteSpan bits) {
  // The temporary view lasts until the full expression ends, so the memory stays locked during the
  // drawing.
  return CopyDIBToDibbitmap(GlobalLockView(dib).Data(), target, bits);
}

}  // namespace kovra
