#include "proc/quarter_turn.h"

#include <vector>

#include "proc/flip.h"
#include "proc/raw_pixel.h"

namespace kovra {
namespace {

// A tile's source rows and destination rows stay in the cache while it is transposed.
constexpr int kTileSide = 64;
constexpr int kBitTileWidth = kTileSide * 8;

// A source in a file is read once for every strip of the result, so there the strips are large.
constexpr int kFileStripBytes = 32 << 20;

// The source's columns become the destination's rows. A step leads from one row to the next, in the
// order that makes the transposition a turn.
struct Tile {
  const uint8_t* source;
  ptrdiff_t sourceStep;
  uint8_t* dest;
  ptrdiff_t destStep;
  Size size;  // In the source.
};

template <class Pixel>
void TransposePixels(Tile tile) {
  for (int x = 0; x < tile.size.width; ++x) {
    const uint8_t* in = tile.source + x * sizeof(Pixel);
    uint8_t* out = tile.dest + x * tile.destStep;
    for (int y = 0; y < tile.size.height; ++y) {
      std::memcpy(out + y * sizeof(Pixel), in + y * tile.sourceStep, sizeof(Pixel));
    }
  }
}

// Eight rows of eight bits, the first row in the high byte: exchanges the off-diagonal quarters of
// every block of 2 by 2, then 4 by 4, then 8 by 8 bits.
constexpr uint64_t TransposeBlock(uint64_t block) {
  const auto exchange = [&](int distance, uint64_t mask) {
    const uint64_t difference = (block ^ block >> distance) & mask;
    block ^= difference ^ difference << distance;
  };
  exchange(7, 0x00AA00AA00AA00AA);
  exchange(14, 0x0000CCCC0000CCCC);
  exchange(28, 0x00000000F0F0F0F0);
  return block;
}

// Inlined, so that the loops of whole blocks are unrolled.
[[gnu::always_inline]] inline void TransposeBlockAt(const Tile& tile, Point corner, Size size) {
  const uint8_t* in = tile.source + corner.y * tile.sourceStep + corner.x / 8;
  uint64_t block = 0;
  for (int i = 0; i < size.height; ++i) block |= uint64_t{in[i * tile.sourceStep]} << (56 - 8 * i);
  block = TransposeBlock(block);
  uint8_t* out = tile.dest + corner.x * tile.destStep + corner.y / 8;
  for (int i = 0; i < size.width; ++i) {
    out[i * tile.destStep] = static_cast<uint8_t>(block >> (56 - 8 * i));
  }
}

void TransposeBits(Tile tile) {
  constexpr Size kWholeBlock{8, 8};
  for (int x = 0; x < tile.size.width; x += 8) {
    for (int y = 0; y < tile.size.height; y += 8) {
      const Size size{std::min(8, tile.size.width - x), std::min(8, tile.size.height - y)};
      if (size == kWholeBlock) {
        TransposeBlockAt(tile, {x, y}, kWholeBlock);
      } else {
        TransposeBlockAt(tile, {x, y}, size);
      }
    }
  }
}

class QuarterTurner {
 public:
  QuarterTurner(const TKvBitmap& source, TKvBitmap& dest, bool clockwise)
      : source_(source), dest_(dest), clockwise_(clockwise), size_(source.GetSize()) {
    WithRawPixel(source.GetPixelFormat(), [&]<class Pixel>(Pixel) {
      transpose_ = TransposePixels<Pixel>;
      tileWidth_ = kTileSide;
    });
  }

  void Run() const {
    int stripWidth = tileWidth_;
    if (source_.GetLocation() == kvFile) {
      stripWidth *= std::max(1, kFileStripBytes / dest_.GetRowLen() / tileWidth_);
    }
    for (int left = 0, width = 0; left < size_.width; left += width) {
      width = std::min(stripWidth, size_.width - left);
      TurnStrip(left, left + width);
    }
  }

 private:
  int DestRow(int sourceX) const { return clockwise_ ? sourceX : size_.width - 1 - sourceX; }
  int SourceRow(int destX) const { return clockwise_ ? size_.height - 1 - destX : destX; }
  size_t ByteOf(int x) const {
    return static_cast<size_t>(CalcRowLen(x, source_.GetBitCount(), 8));
  }

  // Turns some columns of the source into whole rows of the result.
  void TurnStrip(int left, int right) const {
    const RowBand out = dest_.Band(std::min(DestRow(left), DestRow(right - 1)), right - left);
    const int direction = clockwise_ ? 1 : -1;
    for (int destX = 0, rows = 0; destX < size_.height; destX += rows) {
      rows = std::min(kTileSide, size_.height - destX);
      const ConstRowBand in =
          source_.Band(std::min(SourceRow(destX), SourceRow(destX + rows - 1)), rows);
      for (int x = left, columns = 0; x < right; x += columns) {
        columns = std::min(tileWidth_, right - x);
        transpose_({.source = in[SourceRow(destX)] + ByteOf(x),
                    .sourceStep = -direction * in.Stride(),
                    .dest = out[DestRow(x)] + ByteOf(destX),
                    .destStep = direction * out.Stride(),
                    .size = {columns, rows}});
      }
    }
  }

  const TKvBitmap& source_;
  TKvBitmap& dest_;
  bool clockwise_;
  Size size_;
  void (*transpose_)(Tile) = TransposeBits;
  int tileWidth_ = kBitTileWidth;
};

// Rearranges equal chunks, of which each place gets the one from sourceOf(place).
template <class SourceOf>
void PermuteChunks(uint8_t* chunks, ByteSpan spare, std::vector<bool>& placed, SourceOf sourceOf) {
  const size_t length = spare.size();
  for (size_t start = 0; start < placed.size(); ++start) {
    if (placed[start]) continue;
    std::memcpy(spare.data(), chunks + start * length, length);
    size_t place = start;
    for (size_t from = sourceOf(place); from != start; place = from, from = sourceOf(place)) {
      std::memcpy(chunks + place * length, chunks + from * length, length);
      placed[from] = true;
    }
    std::memcpy(chunks + place * length, spare.data(), length);
  }
}

// Touching a second buffer for the first time can take far longer than the turn. So each strip of
// rows is transposed where it lies, which makes it one chunk of every new row, and then the chunks
// change places. Rows and strips count in the order of memory, from the bottom up.
template <class Pixel>
void TurnStripsInPlace(TBitmap& bitmap, int stripHeight, bool clockwise) {
  const auto width = static_cast<size_t>(bitmap.Width());
  const auto strips = static_cast<size_t>(bitmap.Height() / stripHeight);
  const ptrdiff_t rowLen = bitmap.RowLen();
  const ptrdiff_t chunkLen = stripHeight * sizeof(Pixel);
  uint8_t* const bits = bitmap.ScanLine(bitmap.Height() - 1).data();
  Bytes scratch(width * chunkLen);
  std::vector<bool> placed(strips * width);

  for (size_t i = 0; i < strips; ++i) {
    uint8_t* const strip = bits + i * scratch.size();
    const Size size{bitmap.Width(), stripHeight};
    TransposePixels<Pixel>(
        clockwise ? Tile{strip, rowLen, &scratch[scratch.size() - chunkLen], -chunkLen, size}
                  : Tile{strip + scratch.size() - rowLen, -rowLen, scratch.data(), chunkLen, size});
    std::memcpy(strip, scratch.data(), scratch.size());
  }
  PermuteChunks(bits, ByteSpan(scratch).first(chunkLen), placed, [&](size_t place) {
    const size_t strip = clockwise ? place % strips : strips - 1 - place % strips;
    return strip * width + place / strips;
  });
  bitmap.ExchangeSides();
}

// Possible for a platform bitmap whose height divides into strips that are worth moving, as that of
// a camera's photograph does.
bool TryTurnInPlace(TKvBitmap& bitmap, bool clockwise) {
  constexpr int kMinStripHeight = 16;
  constexpr int kMaxStripHeight = 128;
  if (bitmap.GetLocation() != kvTBitmap || !bitmap.GetVclBitmap().CanExchangeSides()) return false;
  int stripHeight = kMaxStripHeight;
  while (bitmap.GetHeight() % stripHeight != 0) --stripHeight;
  if (stripHeight < kMinStripHeight || bitmap.GetPixelFormat() == kv1g) return false;

  WithRawPixel(bitmap.GetPixelFormat(), [&]<class Pixel>(Pixel) {
    TurnStripsInPlace<Pixel>(bitmap.GetVclBitmap(), stripHeight, clockwise);
  });
  return true;
}

bool ExchangesSides(Turn turn) {
  return turn == Turn::kClockwise || turn == Turn::kCounterClockwise;
}

}  // namespace

TKvBitmap TurnedCopy(const TKvBitmap& source, Turn turn) {
  if (source.IsEmpty()) return {};
  const Size size = source.GetSize();
  TKvBitmap dest = source.NewLike(ExchangesSides(turn) ? Size{size.height, size.width} : size,
                                  source.GetPixelFormat());
  if (ExchangesSides(turn)) {
    QuarterTurner(source, dest, turn == Turn::kClockwise).Run();
  } else {
    source.CopyRectTo(dest, 0, 0, 0, 0, size.width, size.height);
    TurnPixels(dest, turn);
  }
  dest.Full = source.Full;
  return dest;
}

void TurnPixels(TKvBitmap& bitmap, Turn turn) {
  if (bitmap.IsEmpty()) return;
  if (ExchangesSides(turn)) {
    if (TryTurnInPlace(bitmap, turn == Turn::kClockwise)) return;
    bitmap.TakePixels(TurnedCopy(bitmap, turn));
  } else if (turn == Turn::kHalf) {
    FlipPixels(bitmap, kvfdHorizontal);
    FlipPixels(bitmap, kvfdVertical);
  }
}

void TurnImage(TKvBitmap& bitmap, Turn turn) {
  TKvBitmap* alpha = bitmap.AlphaChannel();
  if (alpha != nullptr && ExchangesSides(turn)) {
    // Nothing is replaced until both exist, so that a failure cannot leave them of different sizes.
    TKvBitmap turnedAlpha = TurnedCopy(*alpha, turn);
    TurnPixels(bitmap, turn);
    bitmap.AttachAlphaChannel(std::move(turnedAlpha));
    return;
  }
  TurnPixels(bitmap, turn);
  if (alpha != nullptr) TurnPixels(*alpha, turn);
}

}  // namespace kovra
