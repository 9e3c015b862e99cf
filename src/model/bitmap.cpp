// TKvBitmap: its storage, and how it is chosen, changed and handed on.
#include "model/bitmap.h"

#include <limits>
#include <new>

#include "model/settings.h"
#include "model/size_gate.h"
#include "model/work_budget.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// The limit in bytes above which pixels go to a file: the configured default unless it is -1, else
// half the free memory, or 32 MiB when that reads as 0.
int NewFileThreshold() {
  constexpr int kWhenMemoryIsUnknown = 32 << 20;
  if (DefaultFileThreshold != -1) return DefaultFileThreshold;
  const int available = GetAvailablePhysicalMemory();
  return available == 0 ? kWhenMemoryIsUnknown : available / 2;
}

// Raises the same exception as a failed allocation, so Allocate reports a row too long for an int
// as false.
int CheckedRowLen(int width, TKvPixelFormat format, int alignment) {
  const int64_t rowLen = CalcRowLen(width, PixelFormatBitCount(format), alignment);
  if (rowLen > std::numeric_limits<int>::max()) throw std::bad_alloc();
  return static_cast<int>(rowLen);
}

TBitmap NewPlatformBitmap(Size size, TKvPixelFormat format) {
  TBitmap bitmap(size, format == kv1g                     ? pf1bit
                       : format == kv8p || format == kv8g ? pf8bit
                       : format == kv32RGB                ? pf32bit
                                                          : pf24bit);
  // PlatformFormat tells kv8g from kv8p by this gray table; without it the new bitmap would read
  // back as kv8p.
  if (format == kv8g) SetGrayColorTable(bitmap);
  return bitmap;
}

// The name of a format that no platform bitmap holds; null for the others.
const char* NameIfNotPlatform(TKvPixelFormat format) {
  switch (format) {
    case kv16g: return "kv16g";
    case kv32f: return "kv32f";
    case kvCMYK: return "kvCMYK";
    case kvRGB48: return "kvRGB48";
    case kvCIELab: return "kvCIELab";
    default: return nullptr;
  }
}

}  // namespace

TKvBitmap::TKvBitmap() : FileThreshold(NewFileThreshold()) {}

// The location is set before the storage is made, because AllocateStorage chooses by it. Failures
// raise here, unlike in CreateSized.
TKvBitmap::TKvBitmap(Size size, TKvPixelFormat format, TKvLocation location) : TKvBitmap() {
  location_ = location;
  AllocateStorage(size, format);
}

TKvBitmap TKvBitmap::CreateSized(int width, int height, TKvPixelFormat format) {
  TKvBitmap bitmap;
  bitmap.Allocate(width, height, format);
  return bitmap;
}

bool TKvBitmap::Allocate(int width, int height, TKvPixelFormat format) {
  const Size size{width, height};
  if (!forceRealloc_ && !IsEmpty() && size == GetSize() && format == GetPixelFormat()) return true;
  try {
    AllocateFresh(size, format == kv16g && !CanHold(format) ? kv8g : format);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const EBadData&) {
    return false;
  }
}

void TKvBitmap::AllocateFresh(Size size, TKvPixelFormat format) {
  // The old pixels go first, so that there are never two images at once.
  alpha_.reset();
  // An empty size releases the rows but keeps the kind of storage. As this comes before the
  // checks, a rejected request also leaves the bitmap empty.
  AllocateStorage({}, GetPixelFormat());
  format_ = format;
  Require(!size.IsEmpty() && format != kvNoFormat, "Impossible image size or format");
  // An image that no packed bitmap could hand out is never made, so no work is done for it.
  RequireDeliverable(size, format);
  // Its bytes are bounded by that block, but a few bytes of a file can declare millions of rows.
  CallBudget().Spend(size.height, kWorkPerRow);
  AllocateStorage(size, format);
}

// An empty size or no format leaves a bitmap without rows.
void TKvBitmap::AllocateStorage(Size size, TKvPixelFormat format) {
  if (location_ == kvTBitmap) {
    if (!size.IsEmpty()) RequireHolds(format);
    rows_.Adopt(RowStore::Owning(NewPlatformBitmap(size, format)));
  } else if (size.IsEmpty() || format == kvNoFormat) {
    rows_ = RowStore::WithoutRows(size);
  } else {
    const int rowLen = CheckedRowLen(size.width, format, rowAlign_);
    const int64_t bytes = int64_t{rowLen} * size.height;
    // At exactly the threshold the present location decides: 3000 bytes against a threshold of
    // 3000 stay in a file for kvFile and in memory for kvMemory.
    const bool large = bytes > FileThreshold || (bytes == FileThreshold && location_ == kvFile);
    RowStore file = large ? RowStore::InFile(size, rowLen) : RowStore();
    // When no file could be had, the rows go to memory instead, and location_ then records what
    // was really chosen.
    rows_ = file.IsInFile() ? std::move(file) : RowStore::InMemory(size, rowLen, MemoryAllocator);
    location_ = rows_.IsInFile() ? kvFile : kvMemory;
  }
  format_ = format;
  // The palette is reset with the rows, so callers that need one set it after this call.
  palette_ = {};
  forceRealloc_ = false;
  Full = false;
}

void TKvBitmap::FreeImage(bool freeAlpha) {
  if (freeAlpha) alpha_.reset();
  // Must come before the rows go: the format of a platform bitmap is known only from the bitmap
  // itself.
  format_ = GetPixelFormat();
  rows_ = {};
  Full = false;
}

bool TKvBitmap::CanHold(TKvPixelFormat format) const {
  return location_ != kvTBitmap || NameIfNotPlatform(format) == nullptr;
}

void TKvBitmap::RequireHolds(TKvPixelFormat format) const {
  if (CanHold(format)) return;
  throw EBadData(std::string(NameIfNotPlatform(format)) +
                 " pixel format not allowed when Location=kvTBitmap");
}

void TKvBitmap::SetLocation(TKvLocation location) {
  if (location == location_) return;
  const TKvBitmap model = EmptyLike(location);
  // Formats that a platform bitmap cannot hold raise here, before anything changes. kv16g is let
  // through because StoredLike turns it into kv8g.
  if (!IsEmpty() && GetPixelFormat() != kv16g) model.RequireHolds(GetPixelFormat());
  // The copy is complete before the old rows are replaced, so a failure keeps the image, at the
  // price of holding both for a while.
  AdoptRows(StoredLike(model));
}

void TKvBitmap::SetRowAlign(int bits) {
  if (bits == rowAlign_) return;
  Require(bits > 0 && bits % 8 == 0, "Impossible row alignment");
  if (location_ == kvMemory) {
    TKvBitmap model = EmptyLike(location_);
    // NewLike passes the model's alignment on to the copy, and AdoptRows brings it back into this
    // bitmap along with the rows.
    model.rowAlign_ = bits;
    AdoptRows(StoredLike(model));
  }
  forceRealloc_ = true;
}

void TKvBitmap::AttachVclBitmap(TBitmap* bitmap, bool freeFirst) {
  // Attaching the bitmap already in use must not free the rows first, as they may own it. Only the
  // alpha channel is dropped or resized.
  if (bitmap != nullptr && bitmap == rows_.Platform()) {
    if (freeFirst) alpha_.reset();
    return SyncFromVclBitmap();
  }
  if (freeFirst) FreeImage();
  // No format is stored, because GetPixelFormat asks the platform bitmap while one is attached.
  if (bitmap != nullptr) AttachRows(RowStore::Over(*bitmap), kvTBitmap, kvNoFormat);
}

void TKvBitmap::AttachMemory(uint8_t* buffer, int width, int height, TKvPixelFormat format,
                             bool freeFirst) {
  if (freeFirst) FreeImage();
  if (buffer == nullptr) return;
  // The buffer must be laid out with this bitmap's row alignment: at 32 bits, a kv24RGB row of 3
  // pixels takes 12 bytes, not 9.
  AttachRows(RowStore::Over(buffer, {width, height}, CheckedRowLen(width, format, rowAlign_)),
             kvMemory, format);
}

void TKvBitmap::AttachRows(RowStore rows, TKvLocation location, TKvPixelFormat format) {
  rows_ = std::move(rows);
  location_ = location;
  format_ = format;
  // Comes last, since it compares the alpha channel with the size of the new rows.
  SyncFromVclBitmap();
}

TBitmap& TKvBitmap::GetVclBitmap() {
  SetLocation(kvTBitmap);
  // After FreeImage the location can still be kvTBitmap with no bitmap behind it. SetLocation then
  // returns at once, so an empty one is made for the reference.
  if (rows_.Platform() == nullptr) AllocateStorage({}, format_);
  return *rows_.Platform();
}

void TKvBitmap::SyncFromVclBitmap() {
  // A channel of another size is replaced by an opaque one, not rescaled; its old values are lost.
  if (alpha_ && alpha_->GetSize() != GetSize()) {
    *alpha_ = CreateAsAlpha(GetWidth(), GetHeight(), location_);
  }
}

TKvPixelFormat TKvBitmap::PlatformFormat() const {
  const TBitmap& bitmap = *rows_.Platform();
  switch (bitmap.PixelFormat()) {
    case pf1bit: return kv1g;
    // An alpha channel counts as kv8g whatever its colour table says.
    case pf8bit: return IsAlpha || HasGrayColorTable(bitmap) ? kv8g : kv8p;
    case pf24bit: return kv24RGB;
    case pf32bit: return kv32RGB;
    default: return kvNoFormat;
  }
}

// Carries over the settings that steer storage and conversion; rows, palette and alpha channel are
// left out.
TKvBitmap TKvBitmap::EmptyLike(TKvLocation location) const {
  TKvBitmap bitmap;
  bitmap.location_ = location;
  bitmap.rowAlign_ = rowAlign_;
  bitmap.IsAlpha = IsAlpha;
  bitmap.FileThreshold = FileThreshold;
  bitmap.MemoryAllocator = MemoryAllocator;
  bitmap.DitherMethod = DitherMethod;
  bitmap.QuantizeColors = QuantizeColors;
  return bitmap;
}

TKvBitmap TKvBitmap::NewLike(Size size, TKvPixelFormat format) const {
  TKvBitmap bitmap = EmptyLike(CanHold(format) ? location_ : kvMemory);
  bitmap.AllocateStorage(size, format);
  if (format == kv8p && GetPaletteLen() > 0) bitmap.SetPalette(Palette());
  return bitmap;
}

// A copy of the pixels in the model's kind of storage.
TKvBitmap TKvBitmap::StoredLike(const TKvBitmap& model) const {
  const TKvPixelFormat format = GetPixelFormat();
  if (!model.CanHold(format)) {
    // Both target formats fit a platform bitmap, so the second call does not convert again.
    return ConvertedCopy(PixelFormatChannels(format) == 1 ? kv8g : kv24RGB).StoredLike(model);
  }
  TKvBitmap copy = model.NewLike(IsEmpty() ? Size{} : GetSize(), format);
  copy.rows_.CopyRowsFrom(rows_);
  // NewLike copied the palette of the model, which may be empty, so the one that belongs to these
  // pixels is set here.
  if (format == kv8p) copy.SetPalette(Palette());
  return copy;
}

// The alpha channel and the other settings of this bitmap stay. Full is cleared, so a caller that
// knows better sets it afterwards.
void TKvBitmap::AdoptRows(TKvBitmap source) {
  rows_.Adopt(std::move(source.rows_));
  format_ = source.format_;
  location_ = source.location_;
  rowAlign_ = source.rowAlign_;
  palette_ = source.palette_;
  Full = false;
}

void TKvBitmap::TakePixels(TKvBitmap&& source) {
  if (source.IsEmpty() || &source == this) return;
  // Memory and file rows can replace each other, but a platform bitmap only another one. Attached
  // rows belong to somebody else, so they are copied too.
  const bool sameKind = (location_ == kvTBitmap) == (source.location_ == kvTBitmap);
  if (sameKind && source.rows_.OwnsRows()) {
    AdoptRows(std::move(source));
  } else {
    CopyFromTKvBitmap(source);
  }
}

void TKvBitmap::TakeImage(TKvBitmap&& source) {
  if (source.IsEmpty()) return Assign(source);
  // Taken out first, because TakePixels may consume the whole source. A source without a channel
  // removes this bitmap's own.
  std::unique_ptr<TKvBitmap> alpha = std::move(source.alpha_);
  TakePixels(std::move(source));
  if (!IsAlpha) alpha_ = std::move(alpha);
}

// Moves even attached rows without copying them, so the destination then depends on the caller's
// buffer.
void TKvBitmap::MoveContentTo(TKvBitmap& dest) {
  if (&dest == this) return;
  dest.rows_ = std::exchange(rows_, {});
  dest.format_ = std::exchange(format_, kvNoFormat);
  dest.alpha_ = std::move(alpha_);
  dest.Full = std::exchange(Full, false);
  dest.location_ = location_;
  dest.rowAlign_ = rowAlign_;
  dest.palette_ = palette_;
  dest.IsAlpha = IsAlpha;
  dest.DitherMethod = DitherMethod;
  dest.MemoryAllocator = MemoryAllocator;
}

}  // namespace kovra
