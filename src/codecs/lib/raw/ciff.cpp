/*
 * Reads CIFF files, which are heaps of records that can hold further heaps. WalkCiff starts at the
 * end of the header and shows each record to a visitor, whose answer decides whether to descend
 * into it. ParseRawCIFF is such a visitor: it takes names, size and code table itself and passes
 * other records to BalanceReader. That reader remembers the white-balance setting between records,
 * so the result depends on the order in which they are stored.
 */
#include "codecs/lib/raw/ciff.h"

#include "model/bit_stream.h"

namespace kovra::raw {
namespace {

constexpr int kTableEntrySize = 10;
constexpr int kMostRecordsInHeap = 256;
constexpr uint16_t kTypeMask = 0x3FFF;
constexpr uint16_t kDataInTable = 0x4000;

// A heap may list itself. Cameras nest three deep, and write some fifty records.
constexpr int kDeepestHeap = 8;
// Shared by the whole walk. The limit on depth alone would still allow 256 entries in each heap on
// nine levels.
constexpr int kMostRecords = 2048;

enum RecordType : uint16_t {
  kBalanceTable = 0x0032,
  kBalanceInUse = 0x102C,
  kWhiteSample = 0x1030,
  kSensorInfo = 0x1031,
  kBalancePresets = 0x10A9,
  kDecoderTable = 0x1835,
};

// White-balance settings, as the shot's record numbers them.
constexpr int kSettingAutomatic = 0;
constexpr int kSettingCustom = 6;
constexpr int kSettingFromSample = 15;

struct HeapWalker {
  void Walk(int64_t heap, int64_t length, int depth) {
    if (depth > kDeepestHeap || length < 4) return;
    // The last four bytes of a heap say where its table starts, counted from the start of the
    // heap. A heap at 26 with a length of 1000 has them at 1022; if they hold 900, the table is at
    // 926 and its first entry at 928.
    const int64_t table = heap + file.U32(heap + length - 4);
    const int count = std::min<int>(file.U16(table), kMostRecordsInHeap);
    for (int i = 0; i < count && budget > 0; ++i) {
      --budget;
      const CiffRecord record = RecordAt(table + 2 + kTableEntrySize * i, heap);
      if (visit(record)) Walk(record.offset, record.size, depth + 1);
    }
  }

  CiffRecord RecordAt(int64_t entry, int64_t heap) const {
    const uint16_t code = file.U16(entry);
    const uint16_t type = code & kTypeMask;
    // The two highest bits say where the data is. Code 0x5034 is type 0x1034 with its data in the
    // eight bytes after the code, in place of a size and an offset.
    if (code - type == kDataInTable) return {type, entry + 2, kTableEntrySize - 2};
    return {type, heap + file.U32(entry + 6), file.U32(entry + 2)};
  }

  RawFile& file;
  const std::function<bool(const CiffRecord&)>& visit;
  int budget = kMostRecords;
};

bool IsHeap(uint16_t type) { return type >> 8 == 0x28 || type >> 8 == 0x30; }

// Up to 64 samples of 10 or 12 bits, in 16-bit words that are masked by two keys in turn.
void ReadRawWhiteSample(RawFile& file, int64_t record, CameraBalance& balance) {
  constexpr uint32_t kEightByEight = 0x00080008;
  constexpr uint16_t kKeys[] = {0x0410, 0x45F3};

  const int depth = file.U16(record + 10);
  if (file.U32(record + 2) != kEightByEight || file.U32(record + 6) == 0) return;
  if (depth != 10 && depth != 12) return;

  BitWriter plain;
  // 64 samples of depth bits fill 4 * depth words, which is 40 for 10 bits. The keys go by word,
  // so they must come off before the samples are cut out.
  for (int i = 0; i < 4 * depth; ++i) plain.Write(file.U16(record + 12 + 2 * i) ^ kKeys[i % 2], 16);
  BitReader bits(plain.TakeBytes());
  for (auto& row : balance.whiteSample) {
    // Brings both depths to 14 bits: 1023 becomes 16368, and 4095 becomes 16380.
    for (uint16_t& sample : row) sample = static_cast<uint16_t>(bits.Read(depth) << (14 - depth));
  }
}

// Each generation of cameras keeps its white balance in another record.
class BalanceReader {
 public:
  BalanceReader(RawFile& file, Camera& camera)
      : file_(file), model_(camera.model), balance_(camera.balance) {}

  void Read(const CiffRecord& record) {
    switch (record.type) {
      case kCiffShotInfo: return ReadSetting(record.offset);
      case kBalanceInUse: return ReadBalanceInUse(record.offset);
      case kBalanceTable: return ReadBalanceTable(record.offset);
      case kBalancePresets: return ReadPresets(record.offset);
      case kWhiteSample:
        // The setting gets this high from the shot's record or from ReadBalanceInUse, so those
        // records must come before the sample.
        if (setting_ >= kSettingFromSample) ReadRawWhiteSample(file_, record.offset, balance_);
        return;
      default: return;
    }
  }

 private:
  void ReadSetting(int64_t record) {
    setting_ = file_.U16(record + 14);
    const bool isRebel = model_ == "Canon EOS DIGITAL REBEL" || model_ == "Canon EOS 300D DIGITAL";
    // As 7 it no longer counts as custom, so ReadBalanceInUse reads the gains and does not wait
    // for a sample.
    if (isRebel && setting_ == kSettingCustom) ++setting_;
    balance_.automatic = model_ == "Canon EOS D30" && setting_ == kSettingAutomatic;
  }

  // Green, red, blue and green.
  void ReadGains(int64_t at) {
    balance_.red = file_.Ratio(at, 1, 0);
    // A second green of 0 cannot be a divisor, so blue is then taken as it stands.
    balance_.blue = file_.U16(at + 6) != 0 ? file_.Ratio(at, 2, 3) : file_.U16(at + 4);
  }

  void ReadBalanceInUse(int64_t record) {
    if (model_ == "Canon PowerShot G1" || model_ == "Canon PowerShot Pro90 IS") {
      const auto sample = [&](int i) {
        return static_cast<uint16_t>(file_.U16(record + 120 + 2 * i) << 4);
      };
      balance_.whiteSample[0] = {sample(1), sample(0)};
      balance_.whiteSample[1] = {sample(2), sample(3)};
    } else if (setting_ == kSettingCustom && file_.U32(record + 100) == 0) {
      // No gains are stored here, so the white sample is left to supply the balance.
      setting_ = kSettingFromSample;
    } else {
      ReadGains(record + 100);
    }
  }

  void ReadBalanceTable(int64_t record) {
    constexpr int kSlots[] = {1, 2, 3, 4, 5, 1};
    if (model_ == "Canon EOS D30") return ReadGains(record + 72);
    // Gains that were already found are kept.
    if (balance_.red != 0) return;
    // Setting 2 uses slot 3, at record + 104. Settings past the list use slot 0.
    ReadGains(record + 80 + 8 * (setting_ < std::ssize(kSlots) ? kSlots[setting_] : 0));
  }

  void ReadPresets(int64_t record) {
    constexpr int kSlotsOf10D[] = {0, 1, 3, 4, 5, 6, 0, 0, 2, 8};
    if (model_ == "Canon EOS 10D" && setting_ < std::ssize(kSlotsOf10D)) {
      setting_ = kSlotsOf10D[setting_];
    }
    // Here the order is red, green, green, blue. On the 10D, setting 2 becomes 3, and its gains
    // start at record + 26.
    const int64_t gains = record + 2 + 8 * setting_;
    balance_.red = file_.Ratio(gains, 0, 1);
    balance_.blue = file_.Ratio(gains, 3, 2);
  }

  RawFile& file_;
  const std::string& model_;
  CameraBalance& balance_;
  int setting_ = kSettingAutomatic;
};

}  // namespace

void WalkCiff(RawFile& file, const std::function<bool(const CiffRecord&)>& visit) {
  const int64_t headerLength = file.U32(2);
  HeapWalker{file, visit}.Walk(headerLength, file.Size() - headerLength, 0);
}

void ParseRawCIFF(RawFile& file, Camera& camera) {
  camera.dataOffset = file.U32(2);
  // Holds a reference to the model, so it sees the name once that record has been visited.
  BalanceReader balance(file, camera);
  WalkCiff(file, [&](const CiffRecord& record) {
    if (record.type == kCiffMakeAndModel) {
      camera.make = file.Text(record.offset, kNameLength);
      // The model follows the zero that ends the make: after "Canon" it starts 6 bytes in.
      camera.model = file.Text(record.offset + std::ssize(camera.make) + 1, kNameLength);
    } else if (record.type == kSensorInfo) {
      camera.rawSize = {file.U16(record.offset + 2), file.U16(record.offset + 4)};
    } else if (record.type == kDecoderTable) {
      camera.codeTable = file.U32(record.offset);
    } else {
      balance.Read(record);
    }
    return IsHeap(record.type);
  });
}

}  // namespace kovra::raw
