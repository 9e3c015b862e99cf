// The TIFF directories, EXIF directories and maker notes of camera files.
#include "codecs/lib/raw/containers.h"
#include "codecs/raster/tiff/tags.h"

namespace kovra::raw {
namespace {

using namespace tiff;

enum CameraTag : uint16_t {
  kTagRedGain = 17,
  kTagBlueGain = 18,
  kTagMake = 271,
  kTagModel = 272,
  kTagToneCurve = 291,
  kTagSecondModel = 33405,
};

// Maker notes number their tags on their own, so these values mean something only in
// ReadNoteEntry.
enum MakerNoteTag : uint16_t {
  kNoteGains = 12,
  kNoteOldCurve = 140,
  kNoteCurve = 150,
  kNoteColorBalance = 151,
  kNoteRedGain = 4119,
  kNoteBlueGain = 4120,
};

// Gains are stored in 256ths: 384 stands for 1.5.
constexpr float kUnitGain = 256;
constexpr int kOldCurveStart = 2112;
constexpr int kCurveStart = 2;
constexpr Size kIxpressPreview{680, 680};

// Far more than any camera writes. Directories count too, which ends a chain that loops.
constexpr int kMostEntries = 8192;

// Whether the last field of an entry is a value or an offset depends on the tag, so both readings
// are kept and the code for each tag picks one.
struct Entry {
  uint16_t tag = 0;
  uint32_t count = 0;
  uint32_t value = 0;
  int64_t data = 0;  // The value taken as an offset.
};

class TiffParser {
 public:
  TiffParser(RawFile& file, int64_t base, Camera& camera)
      : file_(file), base_(base), camera_(camera) {}

  // Reads the chain of main directories, going down into sub directories, EXIF and maker notes as
  // their entries turn up, and settles the sensor layout at the end. The handlers rely on the
  // ascending tag order of TIFF: size, compression, make and model are known before the tiles, sub
  // directories and EXIF entries that depend on them.
  void Parse() {
    file_.order = file_.OrderAt(base_);
    uint32_t link = file_.U32(base_ + kFirstLinkOffset);
    while (link != 0 && base_ + link < file_.Size() && budget_ > 0) {
      const int64_t directory = base_ + link;
      for (const Entry& entry : Entries(directory, base_)) ReadMainEntry(entry);
      // The link follows the last entry: with 3 entries of 12 bytes it is at directory + 38. It is
      // read after the entries were handled, so they must leave the byte order as it was.
      link = file_.U32(directory + 2 + kEntrySize * file_.U16(directory));
    }
    Conclude();
  }

 private:
  // Copies the whole directory before any entry is acted on, so a handler may read elsewhere or
  // change the byte order. The base is a parameter because a maker note can count its offsets from
  // another place than the main directories.
  std::vector<Entry> Entries(int64_t directory, int64_t base) {
    --budget_;
    std::vector<Entry> entries;
    // Reads past the end give zeros, so without this limit a bogus count would yield thousands of
    // empty entries.
    const int64_t end = std::min(directory + 2 + kEntrySize * file_.U16(directory), file_.Size());
    for (int64_t at = directory + 2; at < end && budget_ > 0; at += kEntrySize, --budget_) {
      const uint32_t count = file_.U32(at + 4);
      // One or two short values sit at the front of the 4-byte field. Read as 32 bits, a
      // big-endian 5 would become 327680. Three no longer fit, and the field is then an offset.
      const bool isShort = FieldType{file_.U16(at + 2)} == FieldType::kShort && count < 3;
      const uint32_t value = isShort ? file_.U16(at + 8) : file_.U32(at + 8);
      entries.push_back({file_.U16(at), count, value, base + value});
    }
    return entries;
  }

  // A single offset is stored in the entry itself; several are stored as a table, whose first one
  // is taken.
  uint32_t FirstOffset(const Entry& entry) {
    return entry.count < 2 ? entry.value : file_.U32(entry.data);
  }

  void ReadToneCurve(const Entry& entry) {
    camera_.curveOffset = entry.value;
    camera_.curveLength = entry.count;
  }

  // Size, strips and compression are only noted here, since their meaning depends on the maker;
  // Conclude decides whether they describe the sensor data.
  void ReadMainEntry(const Entry& entry) {
    switch (entry.tag) {
      case kTagRedGain: camera_.balance.red = entry.value / kUnitGain; break;
      case kTagBlueGain: camera_.balance.blue = entry.value / kUnitGain; break;
      case kTagImageWidth: size_.width = SideOrZero(entry.value); break;
      case kTagImageLength: size_.height = SideOrZero(entry.value); break;
      case kTagCompression: isCompressed_ = entry.value > kCompressionNone; break;
      case kTagMake: camera_.make = file_.Text(entry.data, kNameLength); break;
      case kTagModel: camera_.model = file_.Text(entry.data, kNameLength); break;
      case kTagSecondModel: camera_.secondModel = file_.Text(entry.data, kNameLength); break;
      case kTagStripOffsets: strips_ = entry; break;
      case kTagToneCurve: ReadToneCurve(entry); break;
      case kTagSoftware: isConverted_ = isConverted_ || file_.Has(entry.data, "Adobe"); break;
      case kTagTileOffsets: ReadLeafTiles(entry); break;
      case kTagSubIfds: ReadSubDirectories(entry); break;
      case kTagExifIfd: ParseRawEXIF(entry.data); break;
      default: break;
    }
  }

  // Only these backs store tiles, and never compressed ones.
  void ReadLeafTiles(const Entry& entry) {
    if (isCompressed_) return;
    camera_.make = "Leaf";
    camera_.rawSize = size_;
    camera_.dataOffset = FirstOffset(entry);
  }

  // Kodak's third one describes no sensor data.
  void ReadSubDirectories(const Entry& entry) {
    // A single directory is pointed to by the entry itself, several by a table of 4-byte offsets.
    if (entry.count == 1) return ParseRawSubIFD(entry.data);
    const int64_t count = camera_.make == "Kodak" ? std::min(entry.count, 2u) : entry.count;
    // The count comes from the file and may be huge. Each directory uses up some of the budget,
    // even an empty one, so the loop ends.
    for (int64_t i = 0; i < count && budget_ > 0; ++i) {
      ParseRawSubIFD(base_ + file_.U32(entry.data + 4 * i));
    }
  }

  // Writes straight to the camera, so where several sub directories state the same field, the last
  // one read wins.
  void ParseRawSubIFD(int64_t directory) {
    for (const Entry& entry : Entries(directory, base_)) {
      switch (entry.tag) {
        case kTagImageWidth: camera_.rawSize.width = SideOrZero(entry.value); break;
        case kTagImageLength: camera_.rawSize.height = SideOrZero(entry.value); break;
        case kTagCompression: camera_.compression = entry.value; break;
        case kTagPhotometric: camera_.photometric = entry.value; break;
        case kTagStripOffsets: camera_.dataOffset = FirstOffset(entry); break;
        case kTagToneCurve: ReadToneCurve(entry); break;
        default: break;
      }
    }
  }

  void ParseRawEXIF(int64_t directory) {
    // ReadNoteEntry knows the tags of these two makers only; the same numbers in another maker's
    // note could mean anything.
    if (!camera_.make.starts_with("NIKON") && !camera_.make.starts_with("OLYMPUS")) return;
    for (const Entry& entry : Entries(directory, base_)) {
      if (entry.tag == kTagMakerNote) ParseRawMakerNote(entry.data);
    }
  }

  // A note is a bare directory, one behind a name, or a TIFF structure of its own behind a name.
  void ParseRawMakerNote(int64_t note) {
    const ByteOrder outerOrder = file_.order;
    int64_t base = 0;
    int64_t directory = file_.Has(note, "OLYMP") ? note + 8 : note;
    if (file_.Has(note, "Nikon")) {
      // The name and version take 10 bytes, then comes a TIFF header with its own byte order and
      // offsets. For a note at 1000 the header is at 1010, and a first link of 8 leads to a
      // directory at 1018.
      base = note + 10;
      file_.order = file_.OrderAt(base);
      directory = base + file_.U32(base + kFirstLinkOffset);
    }
    for (const Entry& entry : Entries(directory, base)) ReadNoteEntry(entry);
    // The remaining EXIF entries are already copied, but the next link and any later directory are
    // still to be read in the outer order.
    file_.order = outerOrder;
  }

  void ReadNoteEntry(const Entry& entry) {
    switch (entry.tag) {
      case kNoteGains:
        camera_.balance.red = Rational(entry.data);
        camera_.balance.blue = Rational(entry.data + 8);
        break;
      case kNoteOldCurve: camera_.curveOffset = entry.data + kOldCurveStart; break;
      case kNoteCurve: camera_.curveOffset = entry.data + kCurveStart; break;
      case kNoteColorBalance: ReadNikonBalance(entry.data); break;
      case kNoteRedGain: camera_.balance.red = entry.value / kUnitGain; break;
      case kNoteBlueGain: camera_.balance.blue = entry.value / kUnitGain; break;
      default: break;
    }
  }

  // A zero denominator gives a gain of 0, which the white balance takes as no gain at all. The
  // division is done in double because a float cannot hold every 32-bit integer.
  float Rational(int64_t at) {
    const double denominator = file_.U32(at + 4);
    return denominator == 0 ? 0 : static_cast<float>(file_.U32(at) / denominator);
  }

  void ReadNikonBalance(int64_t block) {
    CameraBalance& balance = camera_.balance;
    // Names are compared whole, including the trailing space here. Other models keep the gains
    // they have.
    if (camera_.model == "NIKON D100 ") {
      balance.red = file_.U16(block + 72) / kUnitGain;
      balance.blue = file_.U16(block + 74) / kUnitGain;
    } else if (camera_.model == "NIKON D2H") {
      balance.red = file_.Ratio(block + 10, 0, 1);
      // The second pair is stored the other way round: words 500, 256, 256, 300 give red 500 / 256
      // and blue 300 / 256.
      balance.blue = file_.Ratio(block + 10, 3, 2);
    } else if (camera_.model == "NIKON D70") {
      balance.red = file_.Ratio(block + 20, 0, 1);
      balance.blue = file_.Ratio(block + 20, 2, 3);
    }
  }

  // Some makers keep the sensor data in the main directories.
  void Conclude() {
    // Without a make, a converted file no longer passes for the camera's own; this test comes
    // first so that no maker's rule applies to it.
    if (isConverted_) {
      camera_.make.clear();
    } else if (camera_.make.starts_with("OLYMPUS")) {
      camera_.make = "OLYMPUS";
      // An odd height is rounded up to a whole filter cell: 1701 becomes 1702.
      camera_.rawSize = {size_.width, size_.height + size_.height % 2};
      // The strip entry is taken as a table here and its first offset is read, whereas Canon's
      // below is the offset itself.
      camera_.dataOffset = file_.U32(strips_.data);
    } else if (camera_.make == "Canon" && camera_.model != "EOS D2000C") {
      camera_.dataOffset = strips_.value;
    } else if (camera_.make.empty() && size_ == kIxpressPreview) {
      camera_.make = "Imacon";
      camera_.model = "Ixpress";
    }
  }

  RawFile& file_;
  const int64_t base_;
  Camera& camera_;
  // Shared by main, sub, EXIF and maker note directories, so nesting them does not multiply the
  // work.
  int budget_ = kMostEntries;

  // Of the last main directory that states them.
  Size size_;
  Entry strips_;
  bool isCompressed_ = false;
  bool isConverted_ = false;  // An image editor wrote the file, and kept the camera's name.
};

}  // namespace

// Fields the file does not state keep their values in the camera, and the file is left in the byte
// order of this structure.
void ParseRawTIFF(RawFile& file, int64_t base, Camera& camera) {
  TiffParser(file, base, camera).Parse();
}

}  // namespace kovra::raw
