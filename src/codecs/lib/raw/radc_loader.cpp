// The lossy coding of Kodak's DC40 and DC50: three planes, predicted from above and from the right.
#include <utility>

#include "codecs/lib/prefix_code.h"
#include "codecs/lib/raw/loader_context.h"

namespace kovra::raw {
namespace {

constexpr int kBandRows = 4;

// Codes 0 to 8 give the next token after that token. Token 0 starts a run of predicted cells,
// token 8 is a cell of absolute values, and any other is a cell of corrections by code 10 + token.
constexpr int kCodeCount = 18;
constexpr int kTokenRun = 0;
constexpr int kTokenFirst = 1;
constexpr int kTokenAbsolute = 8;
constexpr int kCodeRunLength = 9;
constexpr int kCodeCorrections = 10;
constexpr int kLongestRun = 8;
constexpr int kCorrectionStep = 16;

std::vector<PrefixCode> RawRADCBuildTree(std::span<const CameraCodes::RadcWord> source) {
  std::vector<PrefixCode> codes;
  std::vector<PrefixCode::Word> words;
  for (const CameraCodes::RadcWord& word : source) {
    const uint64_t start = words.empty() ? 0 : words.back().End();
    words.push_back({static_cast<uint32_t>(start), word.length, word.value});
    if (words.back().End() >= PrefixCode::kCodeSpace) codes.emplace_back(std::exchange(words, {}));
  }
  Require(codes.size() == kCodeCount, "The camera's code tables are not known");
  return codes;
}

int16_t ClampLevel(int64_t level) {
  return static_cast<int16_t>(std::clamp<int64_t>(level, INT16_MIN, INT16_MAX));
}

// One colour at half the sensor's width. Its levels are samples times the multiplier over 16.
struct Plane {
  Plane(int columns, bool green) : width(columns), isGreen(green) {
    rows.fill(std::vector<int16_t>(columns + 2, 2048));
  }

  void Rescale(int newMultiplier) {
    Require(newMultiplier > 0, "Impossible multiplier");
    const int64_t factor = (((1 << 24) / multiplier + 2047) >> 12) * newMultiplier;
    const int shift = factor > 65564 ? 10 : 12;
    for (auto& row : rows) {
      for (int16_t& level : row) {
        level = ClampLevel((level * (factor << (12 - shift)) + (1 << (shift - 1)) - 1) >> shift);
      }
    }
    multiplier = newMultiplier;
  }

  int Prediction(int y, int x) const {
    const int above = rows[y - 1][x];
    const int right = rows[y][x + 1];
    return isGreen ? (rows[y - 1][x + 1] + 2 * above + right) / 4 : (above + right) / 2;
  }

  // Fills the two columns from `left` on in both new rows, the right one first.
  template <class Level>
  void FillCell(int left, Level levelAt) {
    for (int y = 1; y <= 2; ++y) {
      for (int x = left + 1; x >= left; --x) rows[y][x] = ClampLevel(levelAt(y, x));
    }
  }

  uint16_t Sample(int y, int x) const { return ClampSample(rows[1 + y][x] * 16 / multiplier); }

  // Green rows are staggered, so the row above lies one further right.
  void Advance() {
    const int stagger = isGreen ? 1 : 0;
    std::copy(rows[2].begin(), rows[2].end() - stagger, rows[0].begin() + stagger);
  }

  int width;
  bool isGreen;
  int multiplier = 16;
  std::array<std::vector<int16_t>, 3> rows;  // The last decoded row, and the two new ones.
};

class RadcDecoder {
 public:
  explicit RadcDecoder(TRawContext& context)
      : codes_(RawRADCBuildTree(context.codes.radc)),
        absoluteBits_(context.camera.model == "DC40" ? 5 : 6),
        bits_(context.CodedData(context.camera.dataOffset)) {}

  bool AtEnd() const { return bits_.AtEnd(); }
  int ReadMultiplier() { return static_cast<int>(bits_.Read(6)); }

  // From right to left, in cells of 2 by 2.
  void ReadTwoRows(Plane& plane) {
    plane.rows[1][plane.width] = plane.rows[2][plane.width] = ClampLevel(plane.multiplier << 7);
    int token = kTokenFirst;
    for (int column = plane.width; column > 0;) {
      token = Decode(token);
      Require(token >= kTokenRun && token <= kTokenAbsolute, "Impossible token");
      if (token == kTokenRun) {
        column = ReadRun(plane, column);
        continue;
      }
      plane.FillCell(column -= 2, [&](int y, int x) {
        if (token == kTokenAbsolute) return ReadAbsolute() * plane.multiplier;
        return plane.Prediction(y, x) + kCorrectionStep * Decode(kCodeCorrections + token);
      });
    }
  }

 private:
  int Decode(int code) { return codes_[code].Decode(bits_); }

  // The middle of the range of bytes that begin with these bits.
  int ReadAbsolute() {
    return static_cast<int>(2 * bits_.Read(absoluteBits_) + 1) << (7 - absoluteBits_);
  }

  // Returns the column at which the run ends. Every second cell is corrected as a whole.
  int ReadRun(Plane& plane, int column) {
    int cells = 0;
    do {
      cells = column > 2 ? Decode(kCodeRunLength) + 1 : 1;
      for (int i = 0; i < std::clamp(cells, 1, kLongestRun) && column > 0; ++i) {
        plane.FillCell(column -= 2, [&](int y, int x) { return plane.Prediction(y, x); });
        if (i % 2 == 0) continue;
        const int correction = kCorrectionStep * Decode(kCodeCorrections);
        plane.FillCell(column, [&](int y, int x) { return plane.rows[y][x] + correction; });
      }
    } while (cells == kLongestRun + 1);
    return column;
  }

  std::vector<PrefixCode> codes_;
  int absoluteBits_;
  BitReader bits_;
};

}  // namespace

void RawLoadKodakRadc(TRawContext& context) {
  const int width = context.camera.size.width / 4 * 2;
  RadcDecoder decoder(context);
  Plane planes[] = {{width, true}, {width, false}, {width, false}};

  // The two rows start at these points of the sensor.
  const auto load = [&](Plane& plane, Point first, Point second) {
    decoder.ReadTwoRows(plane);
    for (int x = 0; x < width; ++x) {
      context.image.RawPixelAt(first.y, first.x + 2 * x) = plane.Sample(0, x);
      context.image.RawPixelAt(second.y, second.x + 2 * x) = plane.Sample(1, x);
    }
    plane.Advance();
  };

  context.ForEachRow(context.camera.size.height / kBandRows, [&](int band) {
    if (decoder.AtEnd()) return;
    for (Plane& plane : planes) plane.Rescale(decoder.ReadMultiplier());
    const int top = kBandRows * band;
    load(planes[0], {0, top}, {1, top + 1});
    load(planes[0], {0, top + 2}, {1, top + 3});
    load(planes[1], {1, top}, {1, top + 2});
    load(planes[2], {0, top + 1}, {0, top + 3});
  });
}

}  // namespace kovra::raw
