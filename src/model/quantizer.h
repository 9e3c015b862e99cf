// Reduces an image to a palette, and maps its colours to that palette.
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "model/bitmap.h"
#include "model/box_quantizer.h"
#include "model/neuquant.h"

namespace kovra {

// A paletted image keeps its palette, a gray one gets a ramp, and one with few enough colours gets
// exactly those. For any other, QuantizerMethod chooses between box splitting and NeuQuant.
class TKvQuantizer {
 public:
  static constexpr int kMaxColorCount = 1024;

  // The bitmap may have any pixel format, and is not needed afterwards.
  TKvQuantizer(const TKvBitmap& bitmap, int colorCount);

  // As many entries as were asked for; those that the image does not need are black.
  std::span<const TRGBPixel> Palette() const { return palette_; }

  // The image, or the whole palette of a paletted one, has nothing but grays.
  bool GrayScale() const { return grayScale_; }

  // The palette is the image's own, so that its indexes need no mapping.
  bool KeepsIndexes() const { return keepsIndexes_; }

  // A palette that lists the image's own colours gives -1 for any other.
  int RGBIndex(TRGBPixel color) const;

  // One index for every colour, from a palette of at most 256 entries.
  void IndexRow(ByteSpan indexes, std::span<const TRGBPixel> colors);

 private:
  struct GrayRamp {
    int Index(TRGBPixel color) const { return nearest[color.Red]; }
    std::array<uint8_t, 256> nearest{};
  };

  // A hash table from a colour to its first place in the palette.
  class ExactColors {
   public:
    int Index(TRGBPixel color) const { return slots_[Find(color)].index; }
    void Add(TRGBPixel color, int index);

   private:
    static constexpr int kSlotBits = 12;
    struct Slot {
      int color = 0;
      int index = -1;
    };
    size_t Find(TRGBPixel color) const;

    std::vector<Slot> slots_ = std::vector<Slot>(1 << kSlotBits);
  };

  bool TakeSourcePalette(const TKvBitmap& bitmap);
  bool TakeExactColors(const TKvBitmap& bitmap);
  void MakeGrayRamp();
  void RunEngine(const TKvBitmap& bitmap);
  void IndexRowCached(const NeuQuant& network, ByteSpan indexes, std::span<const TRGBPixel> colors);

  bool grayScale_;
  bool keepsIndexes_ = false;
  std::vector<TRGBPixel> palette_;
  std::variant<GrayRamp, ExactColors, BoxQuantizer, NeuQuant> engine_ = GrayRamp{};
  std::vector<uint32_t> recent_;  // Each is a colour integer above its index byte.
};

}  // namespace kovra
