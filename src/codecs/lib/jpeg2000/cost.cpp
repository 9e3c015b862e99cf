#include "codecs/lib/jpeg2000/cost.h"

#include <algorithm>
#include <numeric>

#include "model/size_gate.h"

namespace kovra {
namespace {

// OpenJPEG's costs, measured on streams that declare many of one thing and hold next to no data
// (64-bit build; the 32-bit one holds less for each).
//
// It keeps 32 bits for every sample that it decodes.
constexpr int64_t kBytesPerSample = 4;
// The header makes a coding record of each tile, 8.4 KB, which takes it 8 microseconds; 65,535
// tiles took 620 MB before the first was decoded.
constexpr int64_t kBytesPerTile = 8700;
constexpr WorkUnits kWorkPerTile = 8500;
// And one of each of its components, and a default one of each component: 1.05 KB, 1 microsecond.
constexpr int64_t kBytesPerTileComponent = 1080;
constexpr WorkUnits kWorkPerTileComponent = 1100;
// A tile's code blocks and precincts are kept while it decodes, all components' alike, whether it
// decodes them or not: 400 bytes for a code block, 140 more for a precinct of one band. Making
// them takes 750 and 100 nanoseconds.
constexpr int64_t kBytesPerBlock = 400;
constexpr int64_t kBytesPerPrecinct = 140;
constexpr WorkUnits kWorkPerBlock = 750;
constexpr WorkUnits kWorkPerPrecinct = 100;
// A sample of no data still takes the inverse transform and the level shift: 10 nanoseconds. The
// result's own samples are bounded by its size; those of the components that it does not show
// are work beyond it.
constexpr WorkUnits kWorkPerSample = 10;

// A result is made of at most a palette's index and four columns, or of colours, an alpha
// channel and one more component that the library decodes with them. What it holds for more
// must fit in the call's slack.
constexpr int64_t kMostSamplesOfAPixel = 5;

int64_t Sum(const std::vector<int64_t>& counts) {
  return std::accumulate(counts.begin(), counts.end(), int64_t{0}, SaturatingAdd);
}

template <class Components>
int64_t SamplesOf(const std::vector<int64_t>& samples, const Components& components) {
  int64_t sum = 0;
  for (const auto component : components) sum = SaturatingAdd(sum, samples[component]);
  return sum;
}

// The reader shows one component of gray, or the first three as colours.
int ShownComponents(const J2000Header& header, bool isFile) {
  if (isFile && header.namedSpace == J2000NamedSpace::kGray) return 1;
  return header.components >= 3 ? 3 : 1;
}

// Told which components to decode, the library neither applies a file's boxes, nor names its
// colour space, nor turns components into colours.
bool CanLeaveComponentsOut(const J2000Header& header, bool isFile) {
  using enum J2000NamedSpace;
  const bool named =
      header.namedSpace == kSrgb || header.namedSpace == kGray || header.namedSpace == kSycc;
  return !header.mapsChannels && !(header.transformsColors && header.components >= 3) &&
         (!isFile || named);
}

}  // namespace

J2000Decoding PlanJ2000Decoding(const J2000Header& header, bool isFile) {
  const int shown = ShownComponents(header, isFile);
  std::vector<uint32_t> first(shown);
  std::iota(first.begin(), first.end(), 0);
  const int64_t paletteSamples = SaturatingMultiply(header.paletteColumns, header.size.Area());

  J2000Decoding decoding;
  decoding.resultSamples = SaturatingAdd(SamplesOf(header.samples, first), paletteSamples);
  if (shown < header.components && CanLeaveComponentsOut(header, isFile)) {
    decoding.components = std::move(first);
    decoding.samples = decoding.resultSamples;
  } else {
    decoding.samples = SaturatingAdd(Sum(header.samples), paletteSamples);
  }
  return decoding;
}

MemoryCharge ChargeJ2000Decoding(const J2000Header& header, const J2000Decoding& decoding,
                                 TKvPixelFormat format, bool paramsOnly) {
  WorkBudget& budget = CallBudget();
  const int64_t block = DeliveredBytes(header.size, format);
  const int64_t peakSamples =
      std::min(decoding.samples, SaturatingMultiply(kMostSamplesOfAPixel, header.size.Area()));
  const double peak =
      1 + static_cast<double>(SaturatingMultiply(peakSamples, kBytesPerSample)) / block;
  if (paramsOnly) {
    budget.ExpectBlock(block, peak);
  } else {
    budget.ExpectResult(header.size, format, peak);
  }

  const int64_t tileComponents =
      SaturatingMultiply(SaturatingAdd(header.tiles, 1), header.components);
  budget.Spend(header.tiles, kWorkPerTile);
  budget.Spend(tileComponents, kWorkPerTileComponent);
  budget.Spend(header.blocks, kWorkPerBlock);
  budget.Spend(header.precincts, kWorkPerPrecinct);
  budget.Spend(decoding.samples - decoding.resultSamples, kWorkPerSample);

  // With several tiles, each is decoded apart and then copied into the image.
  const int64_t tileSamples = header.tiles == 1 ? 0
                              : decoding.components.empty()
                                  ? Sum(header.tileSamples)
                                  : SamplesOf(header.tileSamples, decoding.components);
  const int64_t held[] = {
      SaturatingMultiply(SaturatingAdd(decoding.samples, tileSamples), kBytesPerSample),
      SaturatingMultiply(header.tiles, kBytesPerTile),
      SaturatingMultiply(tileComponents, kBytesPerTileComponent),
      SaturatingMultiply(header.tileBlocks, kBytesPerBlock),
      SaturatingMultiply(header.tilePrecincts, kBytesPerPrecinct)};
  return budget.Hold(std::accumulate(std::begin(held), std::end(held), int64_t{0}, SaturatingAdd));
}

}  // namespace kovra
