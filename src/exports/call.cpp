/*
 * Carries one image through an exported call: a constructor loads it from a file or a memory
 * block, and an output method saves it or makes a block for the host. An abort shows only as a
 * flag in the image I/O, so RequireNotAborted turns it into an exception after each load and save.
 * ToPNG and ToDIB use up the pixels and must come last.
 */
#include "exports/call.h"

#include "platform/exceptions.h"
#include "proc/dib_transfer.h"

namespace kovra {

HostImage::HostImage() {
  holder_.SetBackground(clWhite);
  Proc().AutoUndo = false;  // No host can ask for the snapshots.
}

HostImage::HostImage(const char* fileName) : HostImage() {
  Require(fileName != nullptr, "No file name");
  IO().LoadFromFile(Widen(fileName));
  FinishLoading();
}

HostImage::HostImage(GlobalHandle block, TKvImageFormat type) : HostImage() {
  IO().LoadFromBuffer(GlobalLockView(block).Data(), type);
  FinishLoading();
}

void HostImage::FinishLoading() {
  RequireNotAborted();
  const TKvBitmap& bitmap = *holder_.GetKvBitmap();
  Require(!bitmap.IsEmpty(), "No image");
}

void HostImage::RequireNotAborted() {
  if (IO().Aborting) throw EAbort();
}

void HostImage::SaveToFile(const WideString& fileName) {
  Require(!fileName.empty(), "No file name");
  IO().SaveToFile(fileName);
  RequireNotAborted();
}

GlobalBlock HostImage::ToPNG() {
  TKvBitmap& bitmap = *holder_.GetKvBitmap();
  TMemoryStream png;
  // Reserves the size of the raw pixels, multiplied in 64 bits to avoid overflow.
  png.Reserve(int64_t{bitmap.GetRowLen()} * bitmap.GetHeight());
  IO().SaveToStreamPNG(png);
  RequireNotAborted();
  // The pixels go before the copy is made, which lowers the peak of memory.
  bitmap.FreeImage();
  return GlobalBlock::CopyOf(png.Memory());
}

GlobalBlock HostImage::ToDIB() {
  constexpr size_t kBitCountOffset = 14;
  constexpr size_t kImageSizeOffset = 20;

  TKvBitmap& bitmap = *holder_.GetKvBitmap();
  // Read first, because the move uses the bitmap up.
  const Size size = bitmap.GetSize();
  GlobalBlock dib = MoveBitmapToDIB(bitmap, IO().Params.DpiX, IO().Params.DpiY);
  if (!dib) throw std::bad_alloc();

  uint8_t* header = dib.Data().data();
  const int64_t rowLen = CalcRowLen(size.width, Load<uint16_t>(header + kBitCountOffset));
  Store<uint32_t>(header + kImageSizeOffset, static_cast<uint32_t>(rowLen * size.height));
  return dib;
}

}  // namespace kovra
