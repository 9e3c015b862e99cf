/*
 * Builds small files in memory that imitate the headers of many cameras, and checks what Identify
 * reads from them. The helpers at the top write containers that take more than one builder call,
 * and Summary turns a result into one string to compare. The tests go from headers with a known
 * signature to files known only by their size and content, then to files that must be refused, and
 * last to white balance and compression. Offsets in the expected values follow from the numbers
 * written into each header.
 */
#include "codecs/lib/raw/identify.h"

#include "codecs/lib/raw/camera_raw.h"
#include "model/bit_stream.h"
#include "support/raw_builder.h"

namespace kovra::raw {
namespace {

using namespace std::string_view_literals;
using enum Loader;

constexpr ByteOrder kLittle = ByteOrder::kLittle;

// What a test expects of a file, in a form that shows every difference at once.
std::string Summary(const std::optional<Camera>& camera) {
  if (!camera) return "unknown";
  return camera->make + "/" + camera->model + " " + std::to_string(camera->size.width) + "x" +
         std::to_string(camera->size.height) + " at " + std::to_string(camera->dataOffset);
}

// Makes the payload of a heap record whose words start at the given offset, so that a setting at
// byte 14 needs a record of 16 bytes.
Bytes Words(size_t at, const std::vector<int>& words) {
  return RawBuilder(kLittle).Words(at, words).bytes;
}

// The two lengths in the header lead to everything else: the samples start at 1500 + 8 = 1508, and
// the balance block lies 8 bytes behind 12 + 1100, at 1120. Its words give red 300 / 200 = 1.5 and
// blue 250 / 100 = 2.5.
RawBuilder MinoltaFile() {
  RawBuilder file;
  // The literal needs its sv suffix, because a plain string would end at the leading zero byte.
  file.Text(0, "\0MRM"sv).Longs(4, {1500}).Longs(12, {1100}).Words(24, {30, 40});
  file.Put(48, CameraTiff("Minolta Co., Ltd.", "DiMAGE A1").bytes);
  return file.Longs(1120, {4}).Words(1140, {300, 200, 100, 250});
}

RawBuilder FoveonFile() {
  RawBuilder file(kLittle);
  file.Text(0, "FOVb").Longs(248, {2304, 763}).Longs(308, {2});
  int at = 340;
  // Names and values alternate, one word to a character. The value of ISO is spelled like the name
  // CAMMODEL, so a reader that searches for the text without keeping to pairs would take CAMMANUF
  // for the model.
  for (const char c : "ISO\0CAMMODEL\0CAMMANUF\0SIGMA\0CAMMODEL\0SIGMA SD10\0"sv) {
    file.Words(at, {c});
    at += 2;
  }
  return file.Text(512, "CAMF").Longs(516, {300, 500});
}

// Here each header line has a record of 128 bytes to itself, padded instead of ended by a line
// break. The offset starts at -128 because it is raised before each write.
RawBuilder PaddedRolleiFile() {
  RawBuilder file;
  int at = -128;
  for (const char* record : {"DSC-Image", "HDR=700\n", "X  =16", "Y  =8", "EOHD"}) {
    file.Text(at += 128, record);
  }
  return file;
}

TEST(IdentifyRaw, ReadsEveryKindOfHeader) {
  const Bytes fuji = CameraTiff("FUJIFILM", "FinePix S5000").bytes;
  // Each expected string gives make, model, size and data offset. Some values are derived: 29
  // recorded rows become 30, and a header of 500 bytes with a 10 x 5 preview of two bytes a pixel
  // puts the samples at 500 + 100 = 600.
  const std::pair<RawBuilder, const char*> cases[] = {
      {CameraTiff("NIKON CORPORATION", "NIKON D70 ", {40, 30}), "NIKON/D70 40x30 at 1024"},
      {CameraTiff("Canon", "Canon EOS-1Ds Mark II"), "Canon/EOS-1Ds Mark II 5010x3336 at 1024"},
      {CameraTiff("OLYMPUS OPTICAL", "E-20,E-20N", {}, {}, {{256, 40}, {257, 29}})
           .Longs(kSensorOffset, {2000}),
       "OLYMPUS/E-20,E-20N 40x30 at 2000"},
      {CameraTiff("", "", {}, {}, {{256, 40}, {257, 30}, {324, 900, 2}}).Longs(900, {3000}),
       "Leaf/ 40x30 at 3000"},
      {CameraTiff("", "", {}, {}, {{256, 680}, {257, 680}}), "Imacon/Ixpress 4080x4084 at 49384"},
      {CameraTiff("Kodak", "DCS460", {}, {}, {{330, 700, 3}})
           .Longs(700, {200, 720, 760})
           .Directory(720, {{256, 44}, {257, 30}})
           .Directory(760, {{256, 1}}),
       "Kodak/DCS460 40x30 at 1024"},
      {CameraTiff("KODAK           and so on", "KODAK DC25 ZOOM and so on"),
       "KODAK/DC25 249x242 at 15681"},
      {RawBuilder().Put(0, CameraCiff("Canon PowerShot S50", {2672, 1968})),
       "Canon/PowerShot S50 2616x1960 at 26"},
      {RawBuilder().Text(4, "MMMMRawT").Longs(12, {20}).Longs(172, {4134, 0, 0, 0, 2682}),
       "Phase One/H10 4012x2672 at 4"},
      {MinoltaFile(), "Minolta/DiMAGE A1 40x30 at 1508"},
      {RawBuilder()
           .Text(0, "\xFF\xD8\xFF\xE1\x03\0Exif"sv)
           .Put(12, CameraTiff("Konica Corporation", "Konica Digital Camera KD-400Z").bytes),
       "Konica/Digital Camera KD-400Z 2312x1712 at 4034"},
      {RawBuilder(kLittle).Text(0, "BM").Longs(10, {54, 0, 40, 30}).Longs(38, {2834, 2834}),
       "Nucore/BMQ 40x30 at 4150"},
      {RawBuilder(kLittle).Text(0, "BM").Longs(10, {54, 0, 2597, 30}).Longs(38, {2834, 2834}),
       "Nucore/BMQ 2598x30 at 54"},
      {RawBuilder(kLittle).Text(0, "BR").Longs(10, {54, 0, 40, 30}), "Nucore/RAW 40x30 at 54"},
      {RawBuilder().Text(25, "ARECOYK"), "CONTAX/N DIGITAL 3072x2047 at 6656"},
      {RawBuilder().Text(0, "FUJIFILM").Longs(84, {148, 0, 0, 0, 5000}).Put(160, fuji),
       "FUJIFILM/FinePix S5000 2500x2499 at 5000"},
      {RawBuilder().Text(0, "DSC-Image\nHDR=500\r\nX  =1316\nY  =1032\nTX =10\nTY =5\nEOHD\n"),
       "Rollei/d530flex 1300x1030 at 600"},
      {PaddedRolleiFile(), "Rollei/d530flex 16x8 at 700"},
      {FoveonFile(), "SIGMA/SD10 2271x756 at 260"},
      {RawBuilder().Text(0, "8BPS").Longs(14, {30, 40}).Resize(12582980), "Sinar/ 40x30 at 68"},
  };
  for (const auto& [file, expected] : cases) EXPECT_EQ(Summary(Identify(file.bytes)), expected);
}

TEST(IdentifyRaw, KnowsHeaderlessFilesBySizeAndContent) {
  const struct {
    size_t size;
    // The whole file consists of this byte. It decides between models whose files are equally
    // long: 4771840 bytes of 0x55 are one camera, and the same number of 0x54 another.
    uint8_t filler;
    const char* model;
    Loader loader;
  } cases[] = {
      {62464, 0, "DC20", kKodakPlain},      {124928, 0, "DC20", kKodakPlain},
      {2465792, 0, "E950", kNikonE950},     {2940928, 0xFF, "E2100", kNikonE2100},
      {2940928, 0x0F, "E2500", kNikon12},   {4771840, 0x55, "E990", kNikon12},
      {4771840, 0x54, "E995", kNikon12},    {5865472, 0, "E4500", kNikon12},
      {5869568, 0, "E4300", kNikon12},      {5869568, 1, "DiMAGE Z2", kNikonE2100},
      {787456, 0, "PC-CAM 600", kEightBit}, {1976352, 0, "QV-2000UX", kEightBit},
      {3217760, 0, "QV-3*00EX", kEightBit}, {6218368, 0, "QV-5700", kQv5700},
      {7684000, 0, "QV-4000", kUnpacked},   {9313536, 0, "EX-P600", kPacked12},
      {4841984, 0, "Optio S", kPacked12},   {6114240, 0, "Optio S4", kPacked12},
  };
  for (const auto& c : cases) {
    const Bytes file(c.size, c.filler);
    // An unknown file turns into an empty camera, so the comparison below fails with its values
    // and the loop goes on to the next case.
    const Camera camera = Identify(file).value_or(Camera{});
    EXPECT_EQ(camera.model, c.model);
    EXPECT_EQ(camera.loader, c.loader) << c.model;
    // One byte less with the same content must no longer match, as the exact size is part of what
    // identifies these files.
    EXPECT_FALSE(Identify(std::span(file).subspan(1))) << c.model;
  }
}

TEST(IdentifyRaw, ClaimsNothingElseAndEndsOnLoops) {
  // The heap spans bytes 14 to 2020, which is 2006 bytes, and each of its 200 records names a heap
  // of that length at offset 0, so each is the heap itself. A reader without a limit on depth
  // would branch 200 ways at every level. The last long, written below, points back to the record
  // count.
  RawBuilder heapOfItself(kLittle);
  heapOfItself.Text(0, "II").Longs(2, {14}).Text(6, "HEAPCCDR").Words(14, {200});
  for (int i = 0; i < 200; ++i) heapOfItself.Words(16 + 10 * i, {0x3000, 2006, 0, 0, 0});

  const RawBuilder files[] = {
      RawBuilder(),
      RawBuilder().Text(0, "MM"),
      RawBuilder().Text(0, "BM").Resize(100),
      RawBuilder().Text(0, "FOVb").Resize(100),
      RawBuilder().Text(0, "DSC-Image\nX  =16\nY  =8\n"),
      RawBuilder().Text(0, "MM").Words(2, {42, 0, 8}).Directory(8, {{330, 8, 0xFFFFFFFF}}, 8),
      heapOfItself.Longs(2016, {0}),
      CameraTiff("Acme", "D1", {40, 30}),
      CameraTiff("NIKON", "E5000"),
      CameraTiff("NIKON", "D70", {40, 70000}),
      CameraTiff("Kodak", "DCS760C", {40, 30}, {{259, 5}}),
      CameraTiff("NIKON", "D70", {40, 30}, {}, {{305, 700}, {324, 900}}).Text(700, "Adobe DNG"),
      CameraTiff("", "", {}, {}, {{256, 40}, {257, 30}, {259, 7}, {324, 900}}),
      RawBuilder()
          .Text(0, "\xFF\xD8\xFF\xE1\x03\0Exif"sv)
          .Put(12, CameraTiff("NIKON", "D70", {40, 30}).bytes)
          .Text(772, "\xFF"),
  };
  for (const RawBuilder& file : files) {
    TKvMemStream stream(file.bytes);
    // Detection has to put the stream back where it was. Starting at 1 shows this, since a rewind
    // to 0 would go unnoticed from 0.
    stream.SetPosition(1);
    // The difference of the two addresses is the index of the file in the array, as the loop
    // variable is a reference.
    EXPECT_FALSE(DetectCameraRaw(stream)) << "file " << &file - files;
    EXPECT_EQ(stream.Position(), 1);
  }
}

// A little-endian note inside a big-endian file.
Bytes NikonWithNote(const char* model, TiffTag tag, size_t at, const std::vector<int>& words) {
  // The note is a small TIFF of its own, placed at 750, and its offsets count from there. The data
  // of the tag is at 40 in the note, thus at 790 in the file, and the words go a further "at"
  // bytes in.
  RawBuilder note(kLittle);
  note.Text(0, "II").Longs(4, {8}).Directory(8, {tag}).Words(40 + at, words);
  RawBuilder file = CameraTiff("NIKON", model, {40, 30}, {}, {{34665, 700}});
  return file.Directory(700, {{37500, 740}}).Text(740, "Nikon").Put(750, note.bytes).bytes;
}

TEST(IdentifyRaw, FindsTheWhiteBalanceThatEachMakerRecords) {
  // The word at byte 14 is the chosen setting. A value of 2 is a fixed one, 0 is automatic and 6,
  // used further down, is custom.
  const HeapRecord sunny{0x102A, Words(14, {2})};
  const Size size{2144, 1560};
  // All files record red 1.5 and blue 2.5 in their maker's own form and order. Where four words
  // are given, the two greens differ, 2 and 4, so pairing a color with the wrong green shows: 3 /
  // 2 and 10 / 4 are right, 3 / 4 and 10 / 2 are not.
  const Bytes files[] = {
      CameraTiff("Panasonic", "DMC-LC1", {}, {}, {{17, 384}, {18, 640}}).bytes,
      CameraTiff("OLYMPUS", "E-1", {}, {}, {{256, 40}, {257, 30}, {34665, 700}})
          .Directory(700, {{37500, 740}})
          .Text(740, "OLYMP")
          .Directory(748, {{4119, 384}, {4120, 640}})
          .bytes,
      NikonWithNote("NIKON D1", {12, 40}, 0, {3, 0, 2, 0, 5, 0, 2, 0}),
      NikonWithNote("NIKON D100 ", {151, 40}, 72, {384, 640}),
      NikonWithNote("NIKON D2H", {151, 40}, 10, {3, 2, 4, 10}),
      NikonWithNote("NIKON D70", {151, 40}, 20, {3, 2, 10, 4}),
      MinoltaFile().bytes,
      CameraTiff("MINOLTA", "DiMAGE G500").Words(1936, {3, 10, 2, 4}).bytes,
      CameraCiff("Canon PowerShot G2", size, {sunny, {0x102C, Words(100, {2, 3, 10, 4})}}),
      CameraCiff("Canon PowerShot G3", size, {sunny, {0x0032, Words(104, {2, 3, 10, 4})}}),
      CameraCiff("Canon EOS D30", size, {sunny, {0x0032, Words(72, {2, 3, 10, 4})}}),
      CameraCiff("Canon EOS 10D", size, {sunny, {0x10A9, Words(26, {3, 2, 4, 10})}}),
  };
  for (const Bytes& file : files) {
    const CameraBalance balance = Identify(file).value_or(Camera{}).balance;
    EXPECT_EQ(std::pair(balance.red, balance.blue), std::pair(1.5f, 2.5f)) << &file - files;
    EXPECT_FALSE(balance.automatic);
  }
  EXPECT_TRUE(
      Identify(CameraCiff("Canon EOS D30", size, {{0x102A, Words(14, {0})}}))->balance.automatic);
  // The note starts at 750 and the data of its tag 40 bytes later. The curve begins 2 bytes into
  // that data, at 792.
  EXPECT_EQ(Identify(NikonWithNote("NIKON D70", {150, 40}, 0, {}))->curveOffset, 792);
}

TEST(IdentifyRaw, UnmasksTheWhiteSampleOfACustomBalance) {
  BitWriter bits;
  // 64 values of 10 bits fill exactly 80 bytes, so the writer needs no alignment before its bytes
  // are taken.
  for (int i = 0; i < 64; ++i) bits.Write(900 + i, 10);
  const ByteSpan plain = bits.TakeBytes();
  // These six words come before the samples and give, among others, the 8 x 8 size and the 10 bits
  // of a sample.
  std::vector<int> record = {0, 8, 8, 1, 0, 10};
  for (size_t i = 0; i < plain.size(); i += 2) {
    // Two masks alternate from word to word. With i counting bytes, the first mask falls on 0, 4,
    // 8 and the second on 2, 6, 10.
    record.push_back((plain[i] << 8 | plain[i + 1]) ^ (i % 4 == 0 ? 0x0410 : 0x45F3));
  }
  const auto camera = Identify(
      CameraCiff("Canon PowerShot G2", {2376, 1728},
                 {{0x102A, Words(14, {6})}, {0x102C, Bytes(108)}, {0x1030, Words(0, record)}}));
  EXPECT_EQ(camera.value().balance.whiteSample[0][0], 900 << 4);
  // Row 7, column 6 is sample 7 * 8 + 6 = 62, written as 900 + 62. Checking near both ends shows
  // that the masks stay in step.
  EXPECT_EQ(camera.value().balance.whiteSample[7][6], 962 << 4);
}

// Both kinds carry the same compression tag, so only the data can tell them apart. The plain
// layout has a spare zero byte at the end of every 16.
TEST(IdentifyRaw, TellsThePlainFilesOfTheD100FromItsCompressedOnes) {
  RawBuilder file = CameraTiff("NIKON", "NIKON D100 ", {3034, 30}, {{259, kCompressionNikon}});
  const Camera plain = Identify(file.Resize(2000).bytes).value();
  EXPECT_EQ(std::tuple(plain.loader, plain.size.width, plain.rawSize.width),
            std::tuple(kNikon12, 3037, 3040));
  // Offset 255 = 15 + 15 * 16 is the last spare byte among the first 256. A single nonzero byte
  // there makes the file a compressed one.
  EXPECT_EQ(Identify(file.Text(kSensorOffset + 255, "x").bytes)->loader, kNikonCompressed);
}

}  // namespace
}  // namespace kovra::raw
