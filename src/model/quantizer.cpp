/*
 * The constructor settles both the palette and the engine that maps colours to it, trying the
 * image's own palette, a gray ramp, the exact colours and a general quantizer in that order. Each
 * path leaves its mapper in engine_, and RGBIndex and IndexRow dispatch on the type held there. An
 * empty bitmap keeps the default ramp, which maps everything to entry 0. With NeuQuant, IndexRow
 * also updates the cache in recent_, so concurrent calls on one object would conflict.
 */
#include "model/quantizer.h"

#include <cstdlib>

#include "model/rgb_rows.h"
#include "model/settings.h"

namespace kovra {
namespace {

constexpr int kAutomaticMethod = -1;
constexpr int kBoxSplittingMethod = 1;
constexpr int kFewestColorsForNeuQuant = 128;
constexpr int kRecentBits = 18;

// The product wraps at 32 bits and its top `bits` bits are the slot, so `bits` must be at least 1:
// a shift by 32 is undefined.
size_t Hash(int color, int bits) {
  constexpr uint32_t kGoldenRatio = 0x9E3779B1;
  return static_cast<uint32_t>(color) * kGoldenRatio >> (32 - bits);
}

bool UsesOnlyIndexesBelow(const TKvBitmap& bitmap, size_t limit) {
  if (limit >= bitmap.Palette().size()) return true;
  uint8_t highest = 0;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (const uint8_t index : bitmap.Pixels<uint8_t>(y)) highest = std::max(highest, index);
  }
  return highest < limit;
}

}  // namespace

size_t TKvQuantizer::ExactColors::Find(TRGBPixel color) const {
  const int key = ColorInteger(color);
  // Probing ends at the colour or at a free slot. There is always a free one, since at most 1024
  // colours enter 4096 slots.
  size_t slot = Hash(key, kSlotBits);
  while (slots_[slot].color != key && slots_[slot].index >= 0) slot = (slot + 1) % (1 << kSlotBits);
  return slot;
}

void TKvQuantizer::ExactColors::Add(TRGBPixel color, int index) {
  Slot& slot = slots_[Find(color)];
  // A colour that the palette repeats at 3 and 9 keeps index 3.
  if (slot.index < 0) slot = {ColorInteger(color), index};
}

TKvQuantizer::TKvQuantizer(const TKvBitmap& bitmap, int colorCount)
    : grayScale_(bitmap.IsGrayScale()),
      palette_(static_cast<size_t>(std::clamp(colorCount, 1, kMaxColorCount))) {
  if (bitmap.IsEmpty() || TakeSourcePalette(bitmap)) return;
  if (grayScale_) {
    MakeGrayRamp();
  } else if (!TakeExactColors(bitmap)) {
    RunEngine(bitmap);
  }
}

bool TKvQuantizer::TakeSourcePalette(const TKvBitmap& bitmap) {
  // With 16 colours asked for, a palette of 256 still qualifies if no pixel has an index above 15;
  // its later entries are dropped.
  if (bitmap.GetPixelFormat() != kv8p || !UsesOnlyIndexesBelow(bitmap, palette_.size()))
    return false;
  const ColorTable& source = bitmap.Palette();
  ExactColors& exact = engine_.emplace<ExactColors>();
  for (size_t i = 0; i < std::min(source.size(), palette_.size()); ++i) {
    palette_[i] = source[i];
    exact.Add(source[i], static_cast<int>(i));
  }
  keepsIndexes_ = true;
  return true;
}

bool TKvQuantizer::TakeExactColors(const TKvBitmap& bitmap) {
  ExactColors exact;
  std::vector<TRGBPixel> colors;
  RgbRows rows(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (const TRGBPixel color : rows[y]) {
      if (exact.Index(color) >= 0) continue;
      // Giving up here leaves palette_ and engine_ untouched for RunEngine.
      if (colors.size() == palette_.size()) return false;
      exact.Add(color, static_cast<int>(colors.size()));
      colors.push_back(color);
    }
  }
  std::copy(colors.begin(), colors.end(), palette_.begin());
  engine_ = std::move(exact);
  return true;
}

// A level's place in proportion to the ramp is not its entry below 256 entries: in a ramp of 255 it
// gives 50 the entry of 49. So each level goes to the nearest entry, the lower one of two as near.
void TKvQuantizer::MakeGrayRamp() {
  const int levels = std::min(static_cast<int>(palette_.size()), 256);
  // Starting at 1 leaves entry 0 black and spares a palette of one entry a division by zero. Four
  // levels give 0, 85, 170 and 255.
  for (int i = 1; i < levels; ++i)
    palette_[i] = GrayPixel(static_cast<uint8_t>(i * 255 / (levels - 1)));
  GrayRamp ramp;
  int entry = 0;
  // Levels and entries both ascend, so `entry` never has to go back. In the ramp 0, 127, 255,
  // level 191 is 64 from both neighbours and stays with 127.
  for (int level = 0; level < 256; ++level) {
    const auto distance = [&](int i) { return std::abs(palette_[i].Red - level); };
    while (entry + 1 < levels && distance(entry + 1) < distance(entry)) ++entry;
    ramp.nearest[level] = static_cast<uint8_t>(entry);
  }
  engine_ = ramp;
}

void TKvQuantizer::RunEngine(const TKvBitmap& bitmap) {
  // A setting other than -1 and 1 means NeuQuant, whatever the palette's size.
  const bool splitBoxes = QuantizerMethod == kAutomaticMethod
                              ? palette_.size() < kFewestColorsForNeuQuant
                              : QuantizerMethod == kBoxSplittingMethod;
  if (splitBoxes) {
    engine_ = BoxQuantizer(bitmap, palette_);
  } else {
    engine_ = NeuQuant(bitmap, palette_, NeuQuantQuality);
  }
}

int TKvQuantizer::RGBIndex(TRGBPixel color) const {
  return std::visit([&](const auto& engine) { return engine.Index(color); }, engine_);
}

void TKvQuantizer::IndexRow(ByteSpan indexes, std::span<const TRGBPixel> colors) {
  if (const auto* network = std::get_if<NeuQuant>(&engine_))
    return IndexRowCached(*network, indexes, colors);
  // A colour that the palette lacks gets entry 0, because -1 as a byte would be 255.
  std::visit(
      [&](const auto& engine) {
        for (size_t x = 0; x < colors.size(); ++x)
          indexes[x] = static_cast<uint8_t>(std::max(engine.Index(colors[x]), 0));
      },
      engine_);
}

// Only NeuQuant has to search for a colour, so only its answers are worth remembering.
void TKvQuantizer::IndexRowCached(const NeuQuant& network, ByteSpan indexes,
                                  std::span<const TRGBPixel> colors) {
  const auto entryOf = [&](TRGBPixel color) {
    return static_cast<uint32_t>(ColorInteger(color)) << 8 |
           static_cast<uint8_t>(network.Index(color));
  };
  // The filler must be a true pair: zeros would claim index 0 for black without asking the
  // network.
  if (recent_.empty()) recent_.assign(1 << kRecentBits, entryOf({}));
  for (size_t x = 0; x < colors.size(); ++x) {
    const int key = ColorInteger(colors[x]);
    uint32_t& entry = recent_[Hash(key, kRecentBits)];
    // The whole colour is compared, so two colours that share a slot only evict each other and
    // never get each other's index. Colour 0x102030 with index 7 is stored as 0x10203007.
    if (static_cast<int>(entry >> 8) != key) entry = entryOf(colors[x]);
    indexes[x] = static_cast<uint8_t>(entry);
  }
}

}  // namespace kovra
