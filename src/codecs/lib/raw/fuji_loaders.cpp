// Sensors whose cells form a square grid only when they are turned by 45 degrees.
#include "codecs/lib/raw/loader_context.h"

namespace kovra::raw {
namespace {

struct DiamondLayout {
  int skippedBytes = 0;
  int rowWords = 0;
  Size used;  // Samples in a row, and rows.
  Packing packing;
};

constexpr Packing kLittleEndianTwelveBits{.bits = 16, .shift = 2, .wordBytes = 2};

// `place` gives the point of the grid for a sample's row and its index in the row.
template <class Place>
void LoadDiamond(TRawContext& context, const DiamondLayout& layout, int top, Place place) {
  context.image.diamondTop = top;
  RowUnpacker rows(context.file, layout.packing);
  const int64_t start = context.camera.dataOffset + layout.skippedBytes;
  context.ForEachRow(layout.used.height, [&](int row) {
    int index = 0;
    for (const uint16_t sample : rows.At(start + 2 * layout.rowWords * row, layout.used.width)) {
      const Point at = place(row, index++);
      if (context.camera.size.Contains(at.x, at.y)) context.image.RawPixelAt(at.y, at.x) = sample;
    }
  });
}

// Each row rises to the right, half a cell further on than the one before.
void LoadRisingRows(TRawContext& context, const DiamondLayout& layout) {
  const int last = layout.used.width - 1;
  LoadDiamond(context, layout, last, [last](int row, int index) {
    return Point{index + (row + 1) / 2, last + row / 2 - index};
  });
}

}  // namespace

// Each row falls to the right in a zigzag.
void RawLoadFujiS2Pro(TRawContext& context) {
  constexpr DiamondLayout kLayout{141376, 2944, {2880, 2144}, {.bits = 16, .shift = 2}};
  constexpr int kLastRow = kLayout.used.height - 1;
  LoadDiamond(context, kLayout, kLastRow, [](int row, int index) {
    return Point{kLastRow - row + index / 2, row + (index + 1) / 2};
  });
}

void RawLoadFujiS5000(TRawContext& context) {
  LoadRisingRows(context, {11824, 1472, {1424, 2152}, kLittleEndianTwelveBits});
}

void RawLoadFujiS7000(TRawContext& context) {
  LoadRisingRows(context, {0, 2048, {2048, 3080}, kLittleEndianTwelveBits});
}

// The rest of each row comes from a second, less sensitive set of cells.
void RawLoadFujiF700(TRawContext& context) {
  LoadRisingRows(context, {0, 2944, {1440, 2168}, {.bits = 16, .wordBytes = 2}});
}

}  // namespace kovra::raw
