#include "codecs/raster/fax/fax.h"
#include "model/arithmetic.h"
#include "model/bit_rows.h"

namespace kovra {
namespace {

// Every index of a look-up table that begins with the code gets the entry.
template <class Entry, size_t kSize>
constexpr void Enter(std::array<Entry, kSize>& table, FaxCode code, Entry entry) {
  const size_t count = kSize >> code.length;
  for (size_t i = 0; i < count; ++i) table[code.bits * count + i] = entry;
}

// A length of 0 stands for eight zeros or more, with which no run begins.
struct RunEntry {
  uint16_t run : 12;
  uint16_t length : 4;
};

constexpr int kRunBits = 13;

constexpr auto kRunTables = [] {
  std::array<std::array<RunEntry, 1 << kRunBits>, 2> tables{};
  for (int color = 0; color < 2; ++color) {
    for (uint16_t run = 0; run <= kFaxLongestMakeUp;
         run += run < kFaxMakeUpStep ? 1 : kFaxMakeUpStep) {
      const FaxCode code = FaxRunCodeTable[color][FaxRunEntry(run)];
      Enter(tables[color], code, RunEntry{run, code.length});
    }
  }
  return tables;
}();

enum class Mode : uint8_t { kOther, kVertical, kHorizontal, kPass };

struct ModeEntry {
  Mode mode;
  uint8_t length;
  int8_t offset;
};

constexpr int kModeBits = 7;

constexpr auto kModeTable = [] {
  std::array<ModeEntry, 1 << kModeBits> table{};
  Enter(table, kFaxPass, {Mode::kPass, kFaxPass.length, 0});
  Enter(table, kFaxHorizontal, {Mode::kHorizontal, kFaxHorizontal.length, 0});
  for (int8_t offset = -kFaxMaxOffset; offset <= kFaxMaxOffset; ++offset) {
    const FaxCode code = kFaxVertical[offset + kFaxMaxOffset];
    Enter(table, code, {Mode::kVertical, code.length, offset});
  }
  return table;
}();

constexpr int kEndOfLineZeros = kFaxEndOfLine.length - 1;

// Steps over zeros and the one after them. Fill may be of any length, so the count is capped.
int SkipZerosAndOne(BitReader& bits) {
  int zeros = 0;
  while (bits.Peek(BitReader::kMaxCount) == 0) {
    bits.Drop(BitReader::kMaxCount);
    zeros = BitReader::kMaxCount;
    if (bits.AtEnd()) return zeros;
  }
  const int rest = std::countl_zero(bits.Peek(BitReader::kMaxCount));
  bits.Drop(rest + 1);
  return zeros + rest;
}

bool Match(BitReader& bits, FaxCode code) {
  if (bits.Peek(code.length) != code.bits) return false;
  bits.Drop(code.length);
  return true;
}

// Marks the changes and spreads each to the right, which has no branch that depends on a run. The
// two changes of an empty run cancel.
void PaintRow(ByteSpan row, const FaxChanges& changes) {
  std::fill(row.begin(), row.end(), 0);
  for (const int x : changes) row[x >> 3] ^= BitMaskTable[x & 7];

  uint64_t color = UINT64_MAX;
  const auto spread = [&color](uint8_t* bytes) {
    uint64_t word = Load<uint64_t>(bytes, ByteOrder::kBig);
    word ^= word >> 1;
    word ^= word >> 2;
    word ^= word >> 4;
    word ^= word >> 8;
    word ^= word >> 16;
    word ^= word >> 32 ^ color;
    color = 0 - (word & 1);
    Store<uint64_t>(bytes, word, ByteOrder::kBig);
  };
  std::array<uint8_t, sizeof color> tail{};
  for (; row.size() > tail.size(); row = row.subspan(tail.size())) spread(row.data());
  CopyBytes(tail, row);
  spread(tail.data());
  CopyBytes(row, tail);
}

}  // namespace

FaxDecoder::FaxDecoder(ConstByteSpan data, int width, FaxCoding coding, FillOrder fillOrder,
                       bool acceptFill)
    : width_(width),
      coding_(coding),
      acceptFill_(acceptFill || coding != FaxCoding::kGroup4),
      bits_(data),
      reference_(kFaxClosingChanges, width) {
  if (fillOrder != FillOrder::kLowBitFirst) return;
  reversed_.assign(data.begin(), data.end());
  ReverseBitsInBytes(reversed_);
  bits_ = BitReader(reversed_);
}

void FaxDecoder::DecodeRow(ByteSpan dest) {
  current_.clear();
  if (coding_ == FaxCoding::kModifiedHuffman) {
    DecodeFaxRowMH();
  } else if (coding_ == FaxCoding::kGroup3) {
    DecodeFaxRow1D();
  } else {
    DecodeFaxRow2D();
  }
  PaintRow(dest.first(static_cast<size_t>(CeilDiv(width_, 8))), current_);
  if (width_ % 8 != 0) dest[width_ / 8] |= 0xFF >> width_ % 8;
  current_.insert(current_.end(), kFaxClosingChanges, width_);
  std::swap(current_, reference_);
}

// An empty run is kept. An encoder that codes one counts both of its changes in the next row, as
// the decoder that most programs use does; joined, a pass over them would go a pair too far.
inline void FaxDecoder::ChangeAt(int position) {
  if (position < width_) current_.push_back(position);
}

// Clipped at the width; legal data has no more pixels.
inline int FaxDecoder::Advance(int position, int count) {
  damaged_ |= count > width_ - position;
  return position + std::min(count, width_ - position);
}

void FaxDecoder::SetColorAt(int position, bool black) {
  if (black != Black()) ChangeAt(position);
}

void FaxDecoder::DecodeFaxRowMH() {
  DecodeFaxRow1D();
  bits_.AlignToByte();
}

void FaxDecoder::DecodeFaxRow1D() {
  const int64_t rowStart = bits_.Position();
  int position = 0;
  bool makeUpPending = false;
  bool endedEarly = false;
  while (!endedEarly && (position < width_ || makeUpPending) && !bits_.AtEnd()) {
    const RunEntry entry = kRunTables[Black()][bits_.Peek(kRunBits)];
    if (entry.length != 0) [[likely]] {
      bits_.Drop(entry.length);
      position = Advance(position, entry.run);
      makeUpPending = entry.run >= kFaxMakeUpStep;
      if (!makeUpPending) ChangeAt(position);
      continue;
    }
    // An end-of-line code inside the row ends it, and leads the next row.
    const int64_t codeStart = bits_.Position();
    const bool endOfLine = SkipZerosAndOne(bits_) >= kEndOfLineZeros;
    damaged_ |= !endOfLine || codeStart != rowStart;
    endedEarly = endOfLine && codeStart != rowStart && !bits_.RanOut();
    if (endedEarly) bits_.SeekTo(codeStart);
  }
  const bool complete = position >= width_ && !makeUpPending;
  cutShort_ |= !endedEarly && !complete;
  // The run that reached the width leaves its colour, which the next run would have changed.
  if (complete && coding_ != FaxCoding::kModifiedHuffman) SkipEmptyRunsBeforeEndOfLine(!Black());
  // The rest of a row that ends early is white, as other decoders have it, whatever run was due.
  SetColorAt(position, false);
}

// Some encoders close a row that ends in black with an empty white run before the end-of-line
// code. Empty runs that no end-of-line code follows begin the next row.
void FaxDecoder::SkipEmptyRunsBeforeEndOfLine(bool black) {
  const int64_t rowEnd = bits_.Position();
  for (;; black = !black) {
    const RunEntry entry = kRunTables[black][bits_.Peek(kRunBits)];
    if (entry.length == 0 || entry.run != 0) break;
    bits_.Drop(entry.length);
  }
  const int64_t afterRuns = bits_.Position();
  if (afterRuns == rowEnd) return;
  const bool endOfLine = SkipZerosAndOne(bits_) >= kEndOfLineZeros && !bits_.RanOut();
  bits_.SeekTo(endOfLine ? afterRuns : rowEnd);
}

void FaxDecoder::DecodeFaxRow2D() {
  const int64_t rowStart = bits_.Position();
  int position = -1;  // An imaginary white pixel stands before the row.
  size_t above = 0;
  while (position < width_ && !bits_.AtEnd()) {
    above = FindChangeAbove(reference_, above, position, Black());
    const ModeEntry entry = kModeTable[bits_.Peek(kModeBits)];
    bits_.Drop(entry.length);
    if (entry.mode == Mode::kVertical) [[likely]] {
      const int a1 = Advance(reference_[above], entry.offset);
      damaged_ |= a1 < std::max(position, 0);
      position = std::max({a1, position, 0});
      ChangeAt(position);
    } else if (entry.mode == Mode::kHorizontal) {
      position = DecodeHorizontal(std::max(position, 0));
    } else if (entry.mode == Mode::kPass) {
      position = reference_[above + 1];
    } else if (EndsAtOddCode(position, rowStart)) {
      return;
    }
  }
  cutShort_ |= position < width_;
  SetColorAt(std::max(position, 0), false);
}

// Takes an extension, an end-of-line code or damaged bits, and tells whether the row is complete.
bool FaxDecoder::EndsAtOddCode(int& position, int64_t rowStart) {
  if (Match(bits_, kFaxUncompressed2D) || Match(bits_, kFaxUncompressed1D)) {
    position = DecodeUncompressed(std::max(position, 0));
    return false;
  }
  // Only a row may begin with an end-of-line code, after fill where that is allowed.
  const int64_t codeStart = bits_.Position();
  damaged_ |= codeStart != rowStart;
  if (const uint32_t code = bits_.Read(kFaxEndOfLine.length); code != kFaxEndOfLine.bits) {
    damaged_ |= !acceptFill_ || code != 0;
    if (!acceptFill_) return false;
    SkipZerosAndOne(bits_);
  }
  if (bits_.RanOut()) return false;
  // The rest of the row keeps the present colour, as other decoders have it.
  if (codeStart != rowStart) {
    bits_.SeekTo(codeStart);
    return true;
  }
  const bool oneDimensional = bits_.Read(1) != 0;
  if (oneDimensional) DecodeFaxRow1D();
  return oneDimensional;
}

int FaxDecoder::DecodeHorizontal(int position) {
  const int first = ReadRun(Black());
  const int second = ReadRun(!Black());
  if (first < 0 || second < 0) {
    damaged_ = true;
    return position;
  }
  for (const int run : {first, second}) {
    position = Advance(position, run);
    ChangeAt(position);
  }
  return position;
}

// Codes that are no runs count against the sum, which mostly makes it negative and so void.
int FaxDecoder::ReadRun(bool black) {
  constexpr int kEndOfLineValue = -3;
  constexpr int kUnassignedValue = -1;
  int64_t run = 0;
  bool complete = false;
  while (!complete && !bits_.AtEnd()) {
    const RunEntry entry = kRunTables[black][bits_.Peek(kRunBits)];
    if (entry.length == 0) [[unlikely]] {
      damaged_ = true;
      run += SkipZerosAndOne(bits_) >= kEndOfLineZeros ? kEndOfLineValue : kUnassignedValue;
      continue;
    }
    bits_.Drop(entry.length);
    run += entry.run;
    complete = entry.run < kFaxMakeUpStep;
  }
  cutShort_ |= !complete;
  return static_cast<int>(std::clamp<int64_t>(run, -1, width_));
}

// Up to four zeros and a one are those very pixels, with one for black. Five zeros and a one are
// five white pixels. More zeros are the way out, with white pixels and the colour that follows.
int FaxDecoder::DecodeUncompressed(int position) {
  constexpr int kWhiteOnlyZeros = 5;
  constexpr int kExitZeros = 6;
  while (position < width_ && !bits_.AtEnd()) {
    const int zeros = SkipZerosAndOne(bits_);
    if (zeros >= kEndOfLineZeros) {
      damaged_ = true;
      break;
    }
    SetColorAt(position, false);
    if (zeros >= kExitZeros) {
      position = Advance(position, zeros - kExitZeros);
      SetColorAt(position, bits_.Read(1) != 0);
      break;
    }
    position = Advance(position, zeros);
    if (zeros == kWhiteOnlyZeros) continue;
    SetColorAt(position, true);
    position = Advance(position, 1);
  }
  return position;
}

}  // namespace kovra
