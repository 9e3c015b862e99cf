#include "support/fax_strips.h"

#include "codecs/raster/tiff/directory_writer.h"
#include "codecs/raster/tiff/tags.h"
#include "model/arithmetic.h"
#include "model/byte_writer.h"
#include "support/fax_codes.h"

namespace kovra {
namespace {

using enum FaxCoding;
using namespace fax_codes;

// The columns where the colour changes, from white, without the closing ones.
using Changes = std::vector<int>;

constexpr int kReturnToControlCodes = 6;
constexpr int kEndOfBlockCodes = 2;
constexpr int kMostFill = 20;
constexpr int kLeastLongFill = 4000;
constexpr int kMostLongFill = 40000;
constexpr int kSparse = 16;

class Bits {
 public:
  void Put(std::string_view code) {
    for (const char bit : code) bits_.push_back(bit == '1');
  }
  void Zeros(size_t count) { bits_.insert(bits_.end(), count, false); }
  size_t Size() const { return bits_.size(); }

  Bytes Pack(FillOrder order) const {
    Bytes bytes(CeilDiv(bits_.size(), 8));
    for (size_t i = 0; i < bits_.size(); ++i) {
      const size_t bit = order == FillOrder::kHighBitFirst ? 7 - i % 8 : i % 8;
      if (bits_[i]) bytes[i / 8] |= static_cast<uint8_t>(1 << bit);
    }
    return bytes;
  }

 private:
  std::vector<bool> bits_;
};

Bytes Paint(const Changes& changes, int width) {
  Bytes row(CeilDiv(width, 8), 0xFF);
  bool black = false;
  size_t next = 0;
  for (int x = 0; x < width; ++x) {
    for (; next < changes.size() && changes[next] == x; ++next) black = !black;
    if (black) row[x / 8] &= static_cast<uint8_t>(~(0x80 >> x % 8));
  }
  return row;
}

struct Above {
  int b1;
  int b2;
  int afterB2;  // The change after b2.
};

// b1 is the first change of the reference row right of a0 that turns to the colour other than
// a0's, and b2 the change after it; the width stands for a change that is not there.
Above FindB1B2(const Changes& above, int a0, bool black, int width) {
  size_t i = 0;
  // Even changes turn to black.
  while (i < above.size() && (above[i] <= a0 || (i % 2 == 0) == black)) ++i;
  const auto at = [&](size_t index) { return index < above.size() ? above[index] : width; };
  return {at(i), at(i + 1), at(i + 2)};
}

class Generator {
 public:
  Generator(std::mt19937& random, int width, bool lax)
      : random_(random), width_(width), lax_(lax) {}

  // Codes the row's runs when asked to.
  Changes Row1D(Bits& bits, bool code = true) {
    Changes changes;
    bool black = false;
    const int uniform = Uniform(0, 15);  // 0 for white throughout, 1 for black
    int run = uniform == 0 ? width_ : uniform == 1 || Chance(0.2) ? 0 : RunUpTo(width_);
    for (int x = 0;; black = !black) {
      if (code) PutRun(bits, run, black);
      x += run;
      if (x >= width_) return changes;
      changes.push_back(x);
      run = uniform == 1 ? width_ - x : RunUpTo(width_ - x);
    }
  }

  // Half of the rows follow the reference row as scanned pages do, and their modes come from the
  // changes; in the others each mode is picked first, and the changes follow from it.
  Changes Row2D(Bits& bits, const Changes& above) {
    Row row{.above = above, .width = width_};
    const int kind = Uniform(0, 15);
    if (kind >= 8) {
      const Changes target = kind <= 10 ? Row1D(bits, false) : Follow(above);
      while (row.a0 < width_) PutToward(bits, row, target);
      return row.changes;
    }
    while (row.a0 < width_) {
      const Above found = FindB1B2(above, row.a0, row.black, width_);
      if (kind <= 1) {
        PutToOneColor(bits, row, found, kind == 1);
      } else {
        PutAnyMode(bits, row, found);
      }
    }
    return row.changes;
  }

  // Make-up codes of 2560 while more is left, one for the rest's multiple of 64, then the
  // terminating code. A lax encoder may also split a make-up code in two, which decoders add up.
  void PutRun(Bits& bits, int run, bool black) {
    while (run >= kMakeUpStep) {
      int part = std::min(run - run % kMakeUpStep, kLongestMakeUp);
      if (lax_ && part > kMakeUpStep && Chance(0.2)) {
        part = Uniform(1, part / kMakeUpStep - 1) * kMakeUpStep;
      }
      bits.Put(MakeUp(part, black));
      run -= part;
    }
    bits.Put(Terminating(run, black));
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

 private:
  struct Row {
    const Changes& above;
    int width;
    Changes changes;
    int a0 = -1;  // The imaginary white pixel before the row.
    bool black = false;
    bool afterPass = false;
  };

  // From 1 to `most`: mostly short, often near a make-up code or several, sometimes all.
  int RunUpTo(int most) {
    const int pick = Uniform(0, 99);
    if (pick < 70) return Uniform(1, std::min(most, 4));
    if (pick < 90) return Uniform(1, std::min(most, 80));
    if (pick < 97) {
      const int makeUps = Uniform(1, kLongestMakeUp / kMakeUpStep) * kMakeUpStep;
      const int run = Uniform(0, 2) * kLongestMakeUp + makeUps + Uniform(-1, 1);
      return std::clamp(run, 1, most);
    }
    return pick < 99 ? Uniform(1, most) : most;
  }

  // The reference row's changes, moved by up to three columns, some left out and some added.
  Changes Follow(const Changes& above) {
    Changes changes;
    const auto add = [&](int x) {
      x = std::max(x, changes.empty() ? 0 : changes.back() + 1);
      if (x < width_) changes.push_back(x);
    };
    for (const int x : above) {
      if (Chance(0.08)) add(x + Uniform(1, 40));
      if (!Chance(0.05)) add(x + Uniform(-kMaxOffset, kMaxOffset));
    }
    return changes;
  }

  // Codes the next change of the row as a conforming encoder does, but with a horizontal code now
  // and then where a vertical one would do.
  void PutToward(Bits& bits, Row& row, const Changes& target) {
    const size_t next = row.changes.size();
    const int a1 = next < target.size() ? target[next] : width_;
    const int a2 = next + 1 < target.size() ? target[next + 1] : width_;
    const Above found = FindB1B2(row.above, row.a0, row.black, width_);
    if (found.b2 < a1 && MayPass(row, found)) {
      PutPass(bits, row, found.b2);
    } else if (std::abs(a1 - found.b1) <= kMaxOffset && a1 <= found.b2 && !Chance(0.05)) {
      PutVertical(bits, row, a1);
    } else {
      PutHorizontal(bits, row, a1 - std::max(row.a0, 0), a2 - a1);
    }
  }

  // The leftmost column where a1 may lie. A lax encoder may also code a run of no pixels, whose
  // two changes then stand in the reference row of the next.
  int FirstA1(const Row& row) { return row.a0 < 0 ? 0 : row.a0 + (lax_ && Chance(0.1) ? 0 : 1); }

  void PutAnyMode(Bits& bits, Row& row, const Above& found) {
    const auto [b1, b2, afterB2] = found;
    const int firstA1 = FirstA1(row);
    std::vector<int> offsets;
    for (int offset = -kMaxOffset; offset <= kMaxOffset; ++offset) {
      const int a1 = b1 + offset;
      if (a1 >= firstA1 && a1 <= width_ && (a1 <= b2 || lax_)) offsets.push_back(offset);
    }
    // Horizontal codes bring new changes where the reference row has few.
    const bool sparse = b1 - std::max(row.a0, 0) > kSparse;
    const int pick = Uniform(0, 99);
    if (MayPass(row, found) && pick < (row.afterPass ? 15 : 25)) {
      PutPass(bits, row, b2);
    } else if (!offsets.empty() && pick < (sparse ? 30 : 80)) {
      PutVertical(bits, row, b1 + offsets[Uniform(0, static_cast<int>(offsets.size()) - 1)]);
    } else {
      const int last = lax_ ? width_ : std::min(b2, width_);
      const int start = std::max(row.a0, 0);
      const int least = firstA1 - start;
      const int first =
          row.a0 < 0 && Chance(0.2) ? 0 : least + RunUpTo(last - start - least + 1) - 1;
      const bool emptySecond = lax_ && Chance(0.1);
      const int rest = width_ - start - first;
      PutHorizontal(bits, row, first, rest > 0 && !emptySecond ? RunUpTo(rest) : 0);
    }
  }

  // Codes the rest of the row in one colour, with as few codes as a conforming encoder would use.
  void PutToOneColor(Bits& bits, Row& row, const Above& found, bool black) {
    const auto [b1, b2, afterB2] = found;
    const int start = std::max(row.a0, 0);
    if (row.black != black) {
      // Only at the start, where a0 is before the row and white.
      if (b1 <= kMaxOffset) {
        PutVertical(bits, row, 0);
      } else {
        PutHorizontal(bits, row, 0, width_);
      }
    } else if (MayPass(row, found)) {
      PutPass(bits, row, b2);
    } else if (b1 == width_) {
      PutVertical(bits, row, width_);
    } else {
      PutHorizontal(bits, row, width_ - start, 0);
    }
  }

  // Where a pass would land on an empty run of the reference row before any change of this row,
  // libtiff takes that run's end for b1, though it is not right of a0, so none is coded there.
  static bool MayPass(const Row& row, const Above& found) {
    return found.b2 < row.width && (!row.changes.empty() || found.afterB2 != found.b2);
  }

  void PutPass(Bits& bits, Row& row, int b2) {
    bits.Put(kPass);
    row.a0 = b2;
    row.afterPass = true;
  }

  void PutVertical(Bits& bits, Row& row, int a1) {
    bits.Put(kVertical[a1 - FindB1B2(row.above, row.a0, row.black, width_).b1 + kMaxOffset]);
    if (a1 < width_) row.changes.push_back(a1);
    row.a0 = a1;
    row.black = !row.black;
    row.afterPass = false;
  }

  void PutHorizontal(Bits& bits, Row& row, int first, int second) {
    bits.Put(kHorizontal);
    PutRun(bits, first, row.black);
    PutRun(bits, second, !row.black);
    const int a1 = std::max(row.a0, 0) + first;
    if (a1 < width_) row.changes.push_back(a1);
    row.a0 = a1 + second;
    if (row.a0 < width_) row.changes.push_back(row.a0);
    row.afterPass = false;
  }

  std::mt19937& random_;
  int width_;
  bool lax_;
};

// Fill is zeros before an end-of-line code, and always allowed; aligned fill ends it on a byte.
// Now and then there are thousands of them, far more than the row's codes.
void PutEndOfLine(Generator& generator, Bits& bits, bool aligned) {
  constexpr size_t kEndOfLineBits = kEndOfLine.size();
  const bool longFill = generator.Chance(0.01);
  if (aligned) {
    const int bytes = longFill ? generator.Uniform(kLeastLongFill / 8, kMostLongFill / 8)
                               : generator.Uniform(0, 1);
    bits.Zeros((8 - (bits.Size() + kEndOfLineBits) % 8) % 8 + 8 * bytes);
  } else if (longFill) {
    bits.Zeros(generator.Uniform(kLeastLongFill, kMostLongFill));
  } else if (generator.Chance(0.2)) {
    bits.Zeros(generator.Uniform(1, kMostFill));
  }
  bits.Put(kEndOfLine);
}

}  // namespace

Bytes TiffOfFaxStrip(const FaxStrip& strip) {
  using namespace tiff;
  const FaxCoding coding = strip.coding;
  const CompressionCode compression = coding == kModifiedHuffman ? CompressionCode::kHuffman
                                      : coding == kGroup4        ? CompressionCode::kGroup4
                                                                 : CompressionCode::kGroup3;

  TMemoryStream stream;
  ByteWriter().Text("II").U16(kVersion).U32(0).Append(strip.data).WriteTo(stream);
  DirectoryWriter directory(stream);
  directory.Long(kTagImageWidth, strip.width);
  directory.Long(kTagImageLength, strip.height);
  directory.Short(kTagBitsPerSample, 1);
  directory.Short(kTagCompression, static_cast<int>(compression));
  directory.Short(kTagPhotometric, static_cast<int>(PhotometricCode::kWhiteIsZero));
  directory.Short(kTagFillOrder, static_cast<int>(strip.order));
  directory.Long(kTagStripOffsets, kHeaderSize);
  directory.Short(kTagSamplesPerPixel, 1);
  directory.Long(kTagRowsPerStrip, strip.height);
  directory.Long(kTagStripByteCounts, static_cast<uint32_t>(strip.data.size()));
  if (compression == CompressionCode::kGroup3) {
    directory.Long(kTagT4Options, (coding == kGroup3TwoDimensional ? kT4TwoDimensional : 0) |
                                      (strip.alignedEndOfLine ? kT4FillBits : 0));
  }
  const uint32_t offset = directory.Finish();
  Bytes file = stream.Release();
  Store<uint32_t>(&file[kFirstLinkOffset], offset);
  return file;
}

std::string Describe(const FaxStrip& strip) {
  constexpr const char* kCodings[] = {"modified Huffman", "Group 3", "Group 3 2D", "Group 4"};
  return std::string(kCodings[static_cast<int>(strip.coding)]) +
         (strip.order == FillOrder::kLowBitFirst ? ", low bit first" : "") +
         (strip.alignedEndOfLine ? ", aligned" : "") + ", " + std::to_string(strip.width) + " x " +
         std::to_string(strip.height);
}

GeneratedFax GenerateFax(std::mt19937& random, const FaxStrip& shape, bool lax) {
  GeneratedFax result{.strip = shape};
  const FaxCoding coding = shape.coding;
  Generator generator(random, shape.width, lax);
  Bits bits;
  Changes above;
  // At most so many rows after a one-dimensional row are two-dimensional.
  const int k = std::array{1, 2, 4, 1 << 30}[generator.Uniform(0, 3)];
  int twoDimensionalRows = 0;
  for (int y = 0; y < shape.height; ++y) {
    if (coding == kGroup3 || coding == kGroup3TwoDimensional) {
      PutEndOfLine(generator, bits, shape.alignedEndOfLine);
    }
    bool oneDimensional = coding != kGroup4;
    if (coding == kGroup3TwoDimensional) {
      oneDimensional = y == 0 || twoDimensionalRows + 1 >= k || generator.Chance(0.1);
      twoDimensionalRows = oneDimensional ? 0 : twoDimensionalRows + 1;
      bits.Put(oneDimensional ? "1" : "0");
    }
    above = oneDimensional ? generator.Row1D(bits) : generator.Row2D(bits, above);
    if (coding == kModifiedHuffman) bits.Zeros((8 - bits.Size() % 8) % 8);
    result.rows.push_back(Paint(above, shape.width));
  }
  if (coding != kModifiedHuffman && generator.Chance(0.5)) {
    const bool endOfBlock = coding == kGroup4;
    for (int i = 0; i < (endOfBlock ? kEndOfBlockCodes : kReturnToControlCodes); ++i) {
      if (endOfBlock) {
        bits.Put(kEndOfLine);
      } else {
        PutEndOfLine(generator, bits, shape.alignedEndOfLine);
        if (coding == kGroup3TwoDimensional) bits.Put("1");
      }
    }
  }
  result.strip.data = bits.Pack(shape.order);
  return result;
}

std::vector<GeneratedFax> GeneratedFaxes(int count) {
  // Narrow rows find every edge case soon, and wide ones need several make-up codes for a run.
  constexpr int kWidths[] = {1, 2, 3, 7, 8, 9, 17, 64, 100, 1728, 2453, 2560, 2561, 5200, 6000};
  constexpr int kMostRows = 40;
  std::mt19937 random(1);
  std::vector<GeneratedFax> faxes;
  for (int i = 0; i < count; ++i) {
    const auto pick = [&](int n) { return std::uniform_int_distribution(0, n - 1)(random); };
    const int widthPick = pick(std::ssize(kWidths) + 5);
    FaxStrip shape{
        .coding = static_cast<FaxCoding>(i % 4),
        .order = i / 4 % 2 == 0 ? FillOrder::kHighBitFirst : FillOrder::kLowBitFirst,
        .alignedEndOfLine = i / 8 % 2 != 0,
        .width = widthPick < std::ssize(kWidths) ? kWidths[widthPick] : 1 + pick(300),
        .height = 1 + pick(kMostRows),
    };
    faxes.push_back(GenerateFax(random, shape, pick(4) == 0));
  }
  return faxes;
}

}  // namespace kovra
