// The raster that every reader fills, every writer stores and every operation changes.
#pragma once

#include <memory>

#include "model/base_bitmap.h"
#include "model/row_store.h"

namespace kovra {

class TKvMask;

enum class TKvDitherMethod : uint8_t { kOrdered, kThreshold };

// Where old content lands on a canvas of another size: left or top, centred, right or bottom.
enum class Placement : uint8_t { kStart, kCenter, kEnd };

// A bitmap is used by one thread at a time. Coordinates are not checked unless a routine says that
// it clips. What replaces the pixels raises std::bad_alloc when it cannot, and keeps the old image.
class TKvBitmap final : public TKvBaseBitmap {
 public:
  TKvBitmap();
  TKvBitmap(Size size, TKvPixelFormat format, TKvLocation location = kvFile);
  TKvBitmap(TKvBitmap&&) noexcept = default;
  // Replaces the whole object. To change only the picture of somebody's bitmap, use TakeImage.
  TKvBitmap& operator=(TKvBitmap&&) noexcept = default;

  // Empty when the allocation fails.
  static TKvBitmap CreateSized(int width, int height, TKvPixelFormat format);
  static TKvBitmap CreateAsAlpha(int width, int height, TKvLocation location);

  // ---- Shape

  Size GetSize() const { return rows_.GetSize(); }
  int GetWidth() const override { return GetSize().width; }
  int GetHeight() const override { return GetSize().height; }
  TKvPixelFormat GetPixelFormat() const override {
    return rows_.Platform() != nullptr ? PlatformFormat() : format_;
  }
  int GetBitCount() const override { return IsEmpty() ? 0 : PixelFormatBitCount(GetPixelFormat()); }
  int GetChannelCount() const { return IsEmpty() ? 0 : PixelFormatChannels(GetPixelFormat()); }
  int GetRowLen() const override { return rows_.RowLen(); }
  bool IsEmpty() const { return GetSize().IsEmpty() || GetRowLen() == 0; }

  // The bytes of a row without its padding.
  size_t UsedRowLen() const {
    return static_cast<size_t>(CalcRowLen(GetWidth(), GetBitCount(), 8));
  }

  // ---- Storage

  // Zero-filled, without an alpha channel; false, and empty, on failure. The same size and format
  // as before keep the pixels. A platform bitmap holds kv16g as kv8g.
  bool Allocate(int width, int height, TKvPixelFormat format) override;

  // As Allocate, but always zero-filled, always this very format, and raising on failure, which
  // leaves the bitmap empty.
  void AllocateFresh(Size size, TKvPixelFormat format);

  void FreeImage(bool freeAlpha = true);

  // A platform bitmap holds only kv1g, kv8p, kv8g, kv24RGB and kv32RGB.
  bool CanHold(TKvPixelFormat format) const;

  // Between kvMemory and kvFile every allocation chooses anew, by FileThreshold.
  TKvLocation GetLocation() const { return location_; }
  void SetLocation(TKvLocation location);
  void SetRowAlign(int bits);

  // These wrap storage that stays the caller's. Memory holds the bottom row first.
  void AttachVclBitmap(TBitmap* bitmap, bool freeFirst);
  void AttachMemory(uint8_t* buffer, int width, int height, TKvPixelFormat format, bool freeFirst);

  // These move the rows into a platform bitmap first.
  TBitmap& GetVclBitmap();
  DeviceContext GetCanvas() { return GetVclBitmap().Canvas(); }

  // Brings the alpha channel to the size of a platform bitmap that was changed directly.
  void SyncFromVclBitmap();

  // ---- Rows. In file storage a row lasts only until the next one is fetched.

  uint8_t* GetScanline(int row) override { return rows_.Row(row, Access); }
  const uint8_t* GetScanline(int row) const override { return rows_.Row(row, TKvAccess::kRead); }

  // With the padding.
  ByteSpan Row(int y) { return {GetScanline(y), static_cast<size_t>(GetRowLen())}; }
  ConstByteSpan Row(int y) const { return {GetScanline(y), static_cast<size_t>(GetRowLen())}; }

  // Without the padding, as the pixel type of the bitmap's format.
  template <class Pixel>
  std::span<Pixel> Pixels(int y) {
    return SpanOf<Pixel>(Row(y)).first(static_cast<size_t>(GetWidth()));
  }
  template <class Pixel>
  std::span<const Pixel> Pixels(int y) const {
    return SpanOf<Pixel>(Row(y)).first(static_cast<size_t>(GetWidth()));
  }

  // For work on several rows at once.
  RowBand Band(int first, int count) { return rows_.Band<uint8_t>(first, count, Access); }
  ConstRowBand Band(int first, int count) const {
    return rows_.Band<const uint8_t>(first, count, TKvAccess::kRead);
  }
  uint8_t* MapRow(int row) { return rows_.MapRow(row, Access); }
  void UnmapRow(int row) { rows_.UnmapRow(row); }
  void ReleaseMappedRows() { rows_.ReleaseMappedRows(); }

  // ---- Single pixels; too slow for a loop over an image.

  uint8_t GetPixel8(int x, int y) const { return Pixels<uint8_t>(y)[x]; }
  uint16_t GetPixel16(int x, int y) const { return Pixels<uint16_t>(y)[x]; }
  float GetPixel32F(int x, int y) const { return Pixels<float>(y)[x]; }
  CmykPixel GetPixel32(int x, int y) const { return Pixels<CmykPixel>(y)[x]; }
  TRGBPixel GetPixel24(int x, int y) const { return Pixels<TRGBPixel>(y)[x]; }
  TRGBPixel* GetPixel24Ptr(int x, int y) { return &Pixels<TRGBPixel>(y)[x]; }
  Rgb48Pixel GetPixel48(int x, int y) const { return Pixels<Rgb48Pixel>(y)[x]; }
  TRGBPixel GetPixelRGB(int x, int y) const;

  void SetPixel8(int x, int y, uint8_t value) { Put(x, y, value, value == 255); }
  void SetPixel16(int x, int y, uint16_t value) { Put(x, y, value, value == 65535); }
  void SetPixel32F(int x, int y, float value) { Put(x, y, value, value >= 1); }
  void SetPixel32(int x, int y, CmykPixel value) { Put(x, y, value, true); }
  void SetPixel24(int x, int y, TRGBPixel value) { Put(x, y, value, true); }
  void SetPixel48(int x, int y, Rgb48Pixel value) {
    Put(x, y, value, (value.red & value.green & value.blue) == 65535);
  }

  // ---- Palette. A platform bitmap whose palette is the gray ramp counts as kv8g.

  const ColorTable& Palette() const;
  void SetPalette(std::span<const TRGBPixel> colors);  // Black fills the rest.
  int GetPaletteLen() const override;
  TRGBPixel GetPaletteColor(int index) const override;
  void SetPaletteColor(int index, TRGBPixel color) override;

  // ---- Alpha channel: a kv8g bitmap of the same size. Clear its Full after writing its rows.

  bool HasAlphaChannel() const { return alpha_ != nullptr; }
  const TKvBitmap* AlphaChannel() const { return alpha_.get(); }  // Null when there is none.
  TKvBitmap* AlphaChannel() { return alpha_.get(); }
  TKvBitmap* GetAlphaChannel();  // Created opaque on demand; null only for an alpha channel.
  void AttachAlphaChannel(TKvBitmap alpha);

  // Only kv24RGB is ever merged.
  void RemoveAlphaChannel(bool merge = false, TColor background = clWhite);

  uint8_t GetAlphaValue(int x, int y);
  void SetAlphaValue(int x, int y, uint8_t value);

  // Raises the alpha values of `dest` to this bitmap's, over a clipped rectangle.
  void MergeAlphaRectTo(TKvBitmap& dest, int sourceX, int sourceY, int destX, int destY, int width,
                        int height);

  // No mask fills the bitmap with 255. An alpha channel stays kv8g whatever the mask's depth.
  void CopyFromTKvMask(const TKvMask* mask);
  void CopyToTKvMask(TKvMask& mask) const;

  // ---- Filling. The value is a level, an index or, in the colour formats, a TColor.

  void Fill(double value);
  void FillRect(int x1, int y1, int x2, int y2, double value);  // Inclusive, and clipped.

  void UpdateFull();
  bool IsAllZero() const;
  bool IsGrayScale() const;

  // ---- Pixel format. The alpha channel stays as it is.

  void SetPixelFormat(TKvPixelFormat format);
  void ConvertTo(TKvPixelFormat format);

  // Fills this bitmap from one of the same size, and takes over its alpha channel.
  void ConvertFrom(TKvBitmap& source);

  // The pixels in another format, in memory or a file, without the alpha channel.
  TKvBitmap ConvertedCopy(TKvPixelFormat format) const;

  // ---- Size. The alpha channel follows, and gained pixels are zero unless a value is given.

  void SetWidth(int width);
  void SetHeight(int height);
  void Resize(int width, int height, double fillValue, int alphaFill, Placement horizontal,
              Placement vertical);

  // Fills the inclusive rectangle and puts what it held at (destX, destY).
  void MoveRegion(int x1, int y1, int x2, int y2, int destX, int destY, double fillValue);

  // ---- Copying and moving. A platform bitmap takes what it cannot hold as kv8g or kv24RGB.

  // Clipped; between equal formats, and from kv1g to kv24RGB. Palette and alpha are not copied.
  void CopyRectTo(TKvBitmap& dest, int sourceX, int sourceY, int destX, int destY, int width,
                  int height) const;

  // Size, format, rows and palette; this bitmap keeps its alpha channel and its settings.
  void CopyFromTKvBitmap(const TKvBitmap& source);

  // The same with the alpha channel, the row alignment and the dither method.
  void Assign(const TKvBaseBitmap& source) override;
  void Assign(const TBitmap& source) { CopyFromVclBitmap(source); }
  void CopyFromVclBitmap(const TBitmap& source);
  // As CopyFromVclBitmap, but a platform bitmap of 1 or 24 bits becomes this one's rows where this
  // one keeps a platform bitmap too.
  void TakeVclBitmap(TBitmap source);
  void CopyFromTKvDibbitmap(const TKvBaseBitmap* source);

  // The way to rebuild an image without copying it: fill a NewLike bitmap, then take it over.
  // NewLike has this bitmap's kind of storage (where that holds the format), settings and palette.
  TKvBitmap NewLike(Size size, TKvPixelFormat format) const;
  void TakePixels(TKvBitmap&& source);  // As CopyFromTKvBitmap.
  void TakeImage(TKvBitmap&& source);   // With the alpha channel.

  // Hands everything over, attachments and kind of storage included, and leaves this bitmap empty.
  void MoveContentTo(TKvBitmap& dest);

  // Reads a raw bitmap record; false when it is not one, or is damaged.
  bool LoadRaw(TStream& stream);
  bool LoadRaw(ConstByteSpan block);

  // What a raw bitmap record declares in its first kLongestRawHeader bytes (or fewer, when the
  // record is shorter), and the most bytes that such a record can have. Raises EBadData when
  // they are no record's.
  struct RawShape {
    Size size;
    TKvPixelFormat format;
    int64_t mostRecordBytes;
  };
  static constexpr size_t kLongestRawHeader = 1099;
  static RawShape PeekRaw(ConstByteSpan head);

  // ---- Settings

  // A hint that every value is at its maximum: an opaque alpha channel need not be read.
  bool Full = false;
  bool IsAlpha = false;
  int FileThreshold;
  TKvMemoryAllocator MemoryAllocator = TKvMemoryAllocator::kTagged;
  TKvDitherMethod DitherMethod = TKvDitherMethod::kThreshold;
  int QuantizeColors = 256;
  int UndoLayerIndex = 0;

  // For rendering: the range shown as black to white, and the colour adjustments.
  double DisplayMin = 0;
  double DisplayMax = 0;
  bool ColorAdjust = false;
  int Contrast = 0;
  int RedOffset = 0;
  int GreenOffset = 0;
  int BlueOffset = 0;
  int FourthOffset = 0;

 private:
  template <class Pixel>
  void Put(int x, int y, Pixel value, bool keepsFull) {
    Pixels<Pixel>(y)[x] = value;
    Full = Full && keepsFull;
  }

  TKvPixelFormat PlatformFormat() const;
  TKvBitmap EmptyLike(TKvLocation location) const;
  TKvBitmap StoredLike(const TKvBitmap& model) const;
  void AllocateStorage(Size size, TKvPixelFormat format);
  void AdoptRows(TKvBitmap source);
  void AttachRows(RowStore rows, TKvLocation location, TKvPixelFormat format);
  void RequireHolds(TKvPixelFormat format) const;
  void FillArea(Rect area, double value);
  TKvBitmap OnCanvas(Size size, Point offset, double fillValue) const;

  RowStore rows_;
  TKvPixelFormat format_ = kvNoFormat;
  TKvLocation location_ = kvFile;
  int rowAlign_ = 32;
  bool forceRealloc_ = true;
  ColorTable palette_{};
  std::unique_ptr<TKvBitmap> alpha_;
};

// Only from pf8bit to kv8p.
void CopyVclPaletteToTKvBitmap(const TBitmap& bitmap, TKvBitmap& target);

}  // namespace kovra
