/*
 * Builds the list of source pixels for a stretched row or column, and copies pixels through such a
 * list.
 */
#include "proc/gather.h"

#include "model/bit_rows.h"

namespace kovra {
namespace {

template <size_t kPixelSize>
void Gather(uint8_t* dest, const uint8_t* source, std::span<const int> columns) {
  for (const int column : columns) {
    std::memcpy(dest, source + column * kPixelSize, kPixelSize);
    dest += kPixelSize;
  }
}

}  // namespace

StretchMap MapByFixedSteps(Extent dest, int destLimit, Extent source, int sourceLimit) {
  StretchMap map;
  if (dest.Length() <= 0 || source.Length() <= 0) return map;
  const int64_t step = FixedStep(source.Length(), dest.Length());
  const int64_t end = std::min<int64_t>(dest.end, destLimit);
  for (int64_t at = std::max<int64_t>(dest.begin, 0); at < end; ++at) {
    // Measured from dest.begin even when the start is clipped, so clipping does not shift the
    // picture. For 2 source pixels on 3, the step is 32768 / 3 = 10922, and the sources are 0, 0
    // and 1.
    const int64_t from = source.begin + ((at - dest.begin) * step >> kStepBits);
    // The sources never decrease, so pixels are left out only at the ends and the list has no gaps
    // after `first`.
    if (from < 0 || from >= sourceLimit) continue;
    if (map.sources.empty()) map.first = static_cast<int>(at);
    map.sources.push_back(static_cast<int>(from));
  }
  return map;
}

void GatherPixels(ByteSpan dest, const uint8_t* source, std::span<const int> columns,
                  int bitCount) {
  switch (bitCount) {
    case 8: return Gather<1>(dest.data(), source, columns);
    case 16: return Gather<2>(dest.data(), source, columns);
    case 24: return Gather<3>(dest.data(), source, columns);
    case 32: return Gather<4>(dest.data(), source, columns);
    case 48: return Gather<6>(dest.data(), source, columns);
    default:
      return PackRowBits(dest, static_cast<int>(columns.size()),
                         [&](int x) { return GetRowBit(source, columns[x]); });
  }
}

}  // namespace kovra
