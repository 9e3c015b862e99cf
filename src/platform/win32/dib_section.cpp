#include "platform/dib_section.h"

#include <vector>

#include "platform/win32/api.h"

namespace kovra {
namespace {

// A bitmap header with room for what may follow it.
struct SectionInfo {
  BITMAPINFOHEADER header;
  DWORD colorsOrMasks[256];
};

SectionInfo Describe(Size size, int bitCount) {
  const BITMAPINFOHEADER header{.biSize = sizeof header,
                                .biWidth = size.width,
                                .biHeight = size.height,
                                .biPlanes = 1,
                                .biBitCount = static_cast<WORD>(bitCount == 15 ? 16 : bitCount),
                                .biCompression = bitCount == 16 ? DWORD{BI_BITFIELDS} : BI_RGB};
  return bitCount == 16 ? SectionInfo{header, {0xF800, 0x07E0, 0x001F}} : SectionInfo{header, {}};
}

class GdiSection final : public DibSection {
 public:
  GdiSection(Size size, int bitCount) : context_(CreateCompatibleDC(nullptr)) {
    if (!context_) return;
    const SectionInfo info = Describe(size, bitCount);
    bitmap_.reset(CreateDIBSection(context_.get(), reinterpret_cast<const BITMAPINFO*>(&info),
                                   DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (bitmap_) SelectObject(context_.get(), bitmap_.get());
  }

  bool IsValid() const { return bitmap_ != nullptr; }
  uint8_t* Bits() const override { return static_cast<uint8_t*>(bits_); }
  DeviceContext Context() const override { return context_.get(); }

  void SetColorTable(std::span<const TRGBPixel> colors) override {
    std::vector<RGBQUAD> entries;
    for (const TRGBPixel color : colors) entries.push_back({color.Blue, color.Green, color.Red, 0});
    SetDIBColorTable(context_.get(), 0, static_cast<UINT>(entries.size()), entries.data());
  }

 private:
  // The context goes first: a bitmap cannot be deleted while it is selected.
  Owned<HBITMAP, DeleteObject> bitmap_;
  Owned<HDC, DeleteDC> context_;
  void* bits_ = nullptr;
};

}  // namespace

std::unique_ptr<DibSection> DibSection::Create(Size size, int bitCount) {
  auto section = std::make_unique<GdiSection>(size, bitCount);
  if (!section->IsValid()) return nullptr;
  return section;
}

}  // namespace kovra
