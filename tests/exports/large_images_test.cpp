// Small files that declare vast images, and large images that other tools packed tightly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>

#include "model/byte_writer.h"
#include "model/rgb_rows.h"
#include "model/work_budget.h"
#include "support/files.h"
#include "support/host.h"
#include "support/memory.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "kovra.h"

namespace kovra {
namespace {

constexpr size_t kDataSize = 100'000;
constexpr int kVast = 65'000;
// Far less than the pixels of any image refused here, and more than the file and the code that
// the first read brings in.
constexpr int64_t kRefusalMemory = 16 << 20;

// Data that no reader looks at before it has weighed the size.
ByteWriter& Filler(ByteWriter& file, size_t count = kDataSize) { return file.Zeros(count); }

Bytes Gif(Size screen, Size frame, int frames = 1) {
  constexpr size_t kBlockSize = 255;
  ByteWriter file;
  file.Text("GIF89a").U16(screen.width).U16(screen.height).U8(0).U8(0).U8(0);
  for (int i = 0; i < frames; ++i) {
    file.Text(",").U16(0).U16(0).U16(frame.width).U16(frame.height).U8(0).U8(8);
    for (size_t j = 0; j < kDataSize / kBlockSize / frames; ++j) {
      Filler(file.U8(kBlockSize), kBlockSize);
    }
    file.U8(0);
  }
  return file.Text(";").Release();
}

Bytes Tiff(Size size, int bits, int compression) {
  constexpr int kShort = 3;
  constexpr int kLong = 4;
  constexpr int kEntries = 8;
  constexpr int64_t kDataOffset = 8 + 2 + 12 * kEntries + 4;
  ByteWriter file;
  file.Text("II").U16(42).U32(8).U16(kEntries);
  const auto entry = [&](int tag, int type, int64_t value) {
    file.U16(tag).U16(type).U32(1);
    type == kShort ? file.U16(value).U16(0) : file.U32(value);
  };
  entry(256, kLong, size.width);
  entry(257, kLong, size.height);
  entry(258, kShort, bits);
  entry(259, kShort, compression);
  entry(262, kShort, bits == 1 ? 0 : 1);
  entry(273, kLong, kDataOffset);
  entry(278, kLong, size.height);
  entry(279, kLong, kDataSize);
  return Filler(file.U32(0)).Release();
}

ByteWriter& PngChunk(ByteWriter& file, std::string_view type, ConstByteSpan data) {
  ByteWriter chunk(ByteOrder::kBig);
  chunk.Text(type).Append(data);
  const uLong crc = crc32(0, chunk.Data().data(), static_cast<uInt>(chunk.Size()));
  return file.U32(std::ssize(data)).Append(chunk.Data()).U32(crc);
}

Bytes Png(Size size) {
  constexpr int kTrueColor = 2;
  ByteWriter file(ByteOrder::kBig);
  file.Text("\x89PNG\r\n\x1A\n");
  ByteWriter header(ByteOrder::kBig);
  header.U32(size.width).U32(size.height).U8(8).U8(kTrueColor).U8(0).U8(0).U8(0);
  PngChunk(file, "IHDR", header.Data());
  PngChunk(file, "IDAT", Bytes(kDataSize));
  return PngChunk(file, "IEND", {}).Release();
}

Bytes RunLengthBmp(Size size) {
  constexpr int kRunLength8 = 1;
  constexpr int kColorTableSize = 1024;
  constexpr int kDataOffset = 14 + 40 + kColorTableSize;
  ByteWriter file;
  file.Text("BM").U32(kDataOffset + kDataSize).U32(0).U32(kDataOffset);
  file.U32(40).U32(size.width).U32(size.height).U16(1).U16(8).U32(kRunLength8).U32(kDataSize);
  file.Zeros(16).Zeros(kColorTableSize);
  for (size_t i = 0; i < kDataSize / 2; ++i) file.U8(255).U8(0);
  return file.Release();
}

Bytes RunLengthTga(Size size) {
  constexpr int kRunLengthTrueColor = 10;
  ByteWriter file;
  file.U8(0).U8(0).U8(kRunLengthTrueColor).Zeros(5).U16(0).U16(0);
  file.U16(size.width).U16(size.height).U8(24).U8(0);
  for (size_t i = 0; i < kDataSize / 4; ++i) file.U8(0xFF).U8(1).U8(2).U8(3);
  return file.Release();
}

Bytes RunLengthPcx(Size size) {
  constexpr int kHeaderSize = 128;
  ByteWriter file;
  file.U8(10).U8(5).U8(1).U8(8).U16(0).U16(0).U16(size.width - 1).U16(size.height - 1);
  file.U16(72).U16(72).Zeros(48).U8(0).U8(1).U16(size.width + size.width % 2).U16(1);
  file.Zeros(kHeaderSize - file.Size());
  for (size_t i = 0; i < kDataSize / 2; ++i) file.U8(0xFF).U8(7);
  constexpr int kPaletteMark = 12;
  return file.U8(kPaletteMark).Zeros(768).Release();
}

// Baseline, one component, and tables in which a block takes two bits.
Bytes Jpeg(Size size, size_t dataSize = kDataSize) {
  ByteWriter file(ByteOrder::kBig);
  file.U16(0xFFD8);
  file.U16(0xFFDB).U16(67).U8(0).Append(Bytes(64, 1));
  file.U16(0xFFC0).U16(11).U8(8).U16(size.height).U16(size.width).U8(1).U8(1).U8(0x11).U8(0);
  for (const int table : {0x00, 0x10}) {
    file.U16(0xFFC4).U16(20).U8(table).U8(1).Zeros(15).U8(0);
  }
  file.U16(0xFFDA).U16(8).U8(1).U8(1).U8(0x00).U8(0).U8(63).U8(0);
  return Filler(file, dataSize).U16(0xFFD9).Release();
}

// That baseline JPEG, with the bits of every block, as the frame of a gray DICOM image. Its grays
// would fit a block, but the host gets them in full colour.
Bytes Dicom(Size size) {
  constexpr std::string_view kBaselineJpeg = "1.2.840.10008.1.2.4.50";
  constexpr uint32_t kUndefinedLength = 0xFFFFFFFF;
  const int64_t blocks = int64_t{CeilDiv(size.width, 8)} * CeilDiv(size.height, 8);
  const Bytes frame = Jpeg(size, static_cast<size_t>(blocks / 4));
  ByteWriter file;
  file.Zeros(128).Text("DICM");
  file.U16(0x0002).U16(0x0010).Text("UI").U16(kBaselineJpeg.size()).Text(kBaselineJpeg);
  const auto number = [&](int element, int value) {
    file.U16(0x0028).U16(element).Text("US").U16(2).U16(value);
  };
  number(0x0002, 1);
  file.U16(0x0028).U16(0x0004).Text("CS").U16(12).Text("MONOCHROME2 ");
  number(0x0010, size.height);
  number(0x0011, size.width);
  number(0x0100, 8);
  number(0x0101, 8);
  file.U16(0x7FE0).U16(0x0010).Text("OB").U16(0).U32(kUndefinedLength);
  file.U16(0xFFFE).U16(0xE000).U32(0);  // An empty table of offsets.
  file.U16(0xFFFE).U16(0xE000).U32(std::ssize(frame)).Append(frame);
  return file.U16(0xFFFE).U16(0xE0DD).U32(0).Release();
}

// Arithmetic coding and one component, of which the adaptive coder makes a whole image out of a
// few bytes.
Bytes ArithmeticJpeg(Size size, bool progressive, size_t codedBytes = 16) {
  ByteWriter file(ByteOrder::kBig);
  file.U16(0xFFD8);
  file.U16(0xFFDB).U16(67).U8(0).Append(Bytes(64, 1));
  file.U16(progressive ? 0xFFCA : 0xFFC9).U16(11).U8(8).U16(size.height).U16(size.width);
  file.U8(1).U8(1).U8(0x11).U8(0);
  file.U16(0xFFDA).U16(8).U8(1).U8(1).U8(0x00).U8(0).U8(progressive ? 0 : 63).U8(0);
  return file.Append(Bytes(codedBytes, 0x55)).U16(0xFFD9).Release();
}

// Plain rows of 24 bits.
Bytes Bmp(Size size) {
  constexpr int kDataOffset = 14 + 40;
  const int64_t dataSize = (size.width * 3 + 3) / 4 * 4 * int64_t{size.height};
  ByteWriter file;
  file.Text("BM").U32(kDataOffset + dataSize).U32(0).U32(kDataOffset);
  file.U32(40).U32(size.width).U32(size.height).U16(1).U16(24).U32(0).U32(dataSize).Zeros(16);
  return file.Zeros(dataSize).Release();
}

Bytes Pgm(Size size) {
  ByteWriter file;
  file.Text("P5 " + std::to_string(size.width) + " " + std::to_string(size.height) + " 255\n");
  return Filler(file).Release();
}

// Every one of them is refused at once, and takes no memory for its pixels.
TEST(LargeImages, RefusesSmallFilesThatDeclareFarMore) {
  const struct {
    const char* name;
    Bytes file;
  } kCases[] = {
      {"frame.gif", Gif({65'308, 65'386}, {65'308, 65'386})},
      {"screen.gif", Gif({65'308, 65'386}, {100, 100}, 2)},
      {"lzw.tif", Tiff({kVast, kVast}, 8, 5)},
      {"deflate.tif", Tiff({kVast, kVast}, 8, 8)},
      {"packbits.tif", Tiff({kVast, kVast}, 8, 32773)},
      {"g4.tif", Tiff({kVast, 40 * kVast}, 1, 4)},
      {"g3.tif", Tiff({kVast, 40 * kVast}, 1, 3)},
      {"deflate.png", Png({kVast, kVast})},
      {"rle8.bmp", RunLengthBmp({kVast, kVast})},
      {"rle.tga", RunLengthTga({kVast, kVast})},
      {"rle.pcx", RunLengthPcx({kVast, kVast})},
      {"baseline.jpg", Jpeg({kVast, kVast})},
      {"plain.pgm", Pgm({kVast, kVast})},
      // Their results exceed the largest block, which the coding does not bound; the progressive
      // one also passes the budget of its scans.
      {"rle8-40000.bmp", RunLengthBmp({40'000, 40'000})},
      {"arithmetic.jpg", ArithmeticJpeg({37'838, 37'838}, false)},
      {"arithmetic-largest.jpg", ArithmeticJpeg({65'500, 65'500}, false)},
      {"arithmetic-progressive.jpg", ArithmeticJpeg({37'838, 37'838}, true)},
      {"baseline.dcm", Dicom({37'838, 37'838})},
      // A result that fits, of which the file holds no coded data.
      {"arithmetic-no-data.jpg", ArithmeticJpeg({16'384, 16'384}, false, 0)},
  };
  for (const auto& [name, file] : kCases) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = ScratchPath(name);
    WriteFileBytes(path, file);
    const auto start = std::chrono::steady_clock::now();
    HGLOBAL dib = nullptr;
    const int64_t memory =
        MemoryRise([&] { EXPECT_EQ(kovra4Read(path.string().c_str(), &dib), -1); });
    EXPECT_EQ(dib, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(memory, kRefusalMemory);
  }
}

// A block of 262 KB, whose turned canvas of some 46,341 pixels square no block could hand out: it
// is refused before the turn, as a read is for a result that no block could hold.
TEST(LargeImages, RefusesAtOnceATurnThatCouldNeverBeHandedOut) {
  const GlobalBlock column = GlobalBlock::CopyOf(Bmp({1, 65'535}));
  const auto turned = [&](int angle) {
    return DibFrom(
        [&](HGLOBAL* dib) { return kovra4Transform(column.Handle(), dib, angle, 0, 0); });
  };
  const auto start = std::chrono::steady_clock::now();
  const int64_t memory = MemoryRise([&] { EXPECT_FALSE(turned(45)); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_LT(memory, kRefusalMemory);
  EXPECT_EQ(turned(90).value().image.GetSize(), (Size{65'535, 1}));
}

// The image is of one colour, which is the colour of its first pixel.
testing::AssertionResult IsOneColor(const TKvBitmap& image, Size size) {
  if (image.GetSize() != size) return testing::AssertionFailure() << "the size differs";
  RgbRows rows(image);
  const TRGBPixel first = rows[0][0];
  for (int y = 0; y < size.height; y += size.height / 64) {
    for (const TRGBPixel pixel : rows[y]) {
      if (pixel != first) return testing::AssertionFailure() << "row " << y << " differs";
    }
  }
  return testing::AssertionSuccess();
}

TEST(LargeImages, ReadsTheTightestFilesOfOtherTools) {
  constexpr Size kLarge = {16'384, 16'384};
  constexpr Size kMedium = {4096, 4096};
  const struct {
    const char* name;
    Size size;
  } kCases[] = {
      {"white.png", kLarge},
      {"white-g4.tif", kLarge},
      {"white-g3.tif", kLarge},
      {"white-lzw.tif", kLarge},
      {"white-packbits.tif", kLarge},
      {"white.gif", kLarge},
      {"white-gifsicle.gif", {8192, 8192}},
      {"blue.png", kMedium},
      {"gray.png", kMedium},
      {"blue-lzw.tif", kMedium},
      {"blue-zip.tif", kMedium},
      {"gray-packbits.tif", kMedium},
      {"blue.gif", kMedium},
      {"blue-rle8.bmp", kMedium},
      {"blue-rle.tga", kMedium},
      {"blue.pcx", kMedium},
      {"gray.jpg", kMedium},
      {"gray-progressive.jpg", kMedium},
      {"blue-arithmetic.jpg", kMedium},
  };
  for (const auto& [name, size] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsOneColor(HostRead(FixturePath("large") / name), size));
  }
}

// Their data lies well below the most that its coding could make of it.
TEST(LargeImages, ReadsFilesCutShort) {
  const struct {
    const char* name;
    double kept;
  } kCases[] = {{"gray.jpg", 0.5}, {"gray.png", 0.75}, {"blue-rle8.bmp", 0.2}};
  for (const auto& [name, kept] : kCases) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFileBytes(FixturePath("large") / name);
    const std::filesystem::path cut = ScratchPath(std::string("cut-") + name);
    WriteFileBytes(cut, ConstByteSpan(file).first(static_cast<size_t>(kept * file.size())));
    EXPECT_EQ(HostRead(cut).GetSize(), (Size{4096, 4096}));
  }
}

// Two frames of a pixel each, in black and white, on a screen of 44 megapixels: 50 bytes.
Bytes PaddedScreenGif(Size screen) {
  ByteWriter file;
  constexpr int kTwoColorTable = 0x80;
  file.Text("GIF89a").U16(screen.width).U16(screen.height).U8(kTwoColorTable).U8(0).U8(0);
  file.U8(0).U8(0).U8(0).U8(0xFF).U8(0xFF).U8(0xFF);
  for (const int left : {0, 1}) {
    // The codes clear, 1 and end, of three bits each.
    file.Text(",").U16(left).U16(0).U16(1).U16(1).U8(0).U8(2);
    file.U8(2).U8(0x4C).U8(0x01).U8(0);
  }
  return file.Text(";").Release();
}

// The frames are drawn in the result's one bit, beside no more than a byte a pixel for the
// indexes or the alpha channel.
TEST(LargeImages, ComposesBlackAndWhiteFramesInOneBit) {
  constexpr Size kScreen = {6688, 6688};
  const std::filesystem::path path = ScratchPath("padded-screen.gif");
  WriteFileBytes(path, PaddedScreenGif(kScreen));
  TKvBitmap read;
  const auto start = std::chrono::steady_clock::now();
  const int64_t memory = MemoryRise([&] { read = HostRead(path); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The block handed out, and the copy that the test makes of it.
  const int64_t result = kScreen.Area() / 8;
  EXPECT_LT(memory, result * 3 + kScreen.Area() + kRefusalMemory);
  EXPECT_EQ(read.GetSize(), kScreen);
  EXPECT_EQ(read.GetPixelFormat(), kv1g);
}

// Frames of a pixel each in black and white, on a screen of 16 x 16: 15 bytes a frame. Or one
// frame, and a comment of one-byte lines.
Bytes ManyBlocksGif(int frames, int commentLines) {
  ByteWriter file;
  constexpr int kTwoColorTable = 0x80;
  file.Text("GIF89a").U16(16).U16(16).U8(kTwoColorTable).U8(0).U8(0);
  file.U8(0).U8(0).U8(0).U8(0xFF).U8(0xFF).U8(0xFF);
  for (int i = 0; i < frames; ++i) {
    file.Text(",").U16(i % 16).U16(i / 16 % 16).U16(1).U16(1).U8(0).U8(2);
    file.U8(2).U8(0x4C).U8(0x01).U8(0);
  }
  file.U8(0x21).U8(0xFE);
  for (int i = 0; i < commentLines; ++i) file.U8(1).U8('a');
  return file.U8(0).Text(";").Release();
}

// The frames are walked without a record of each, and a comment's lines are held within the
// budget: unbounded, the frames held 460 MB and the lines 200 MB.
TEST(LargeImages, WalksAnyNumberOfFramesWithoutARecordOfEach) {
  const struct {
    const char* name;
    int frames;
    int commentLines;
    bool loads;
  } kCases[] = {{"many-frames.gif", 3'000'000, 0, true},
                {"many-comments.gif", 1, 5'000'000, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = ScratchPath(c.name);
    WriteFileBytes(path, ManyBlocksGif(c.frames, c.commentLines));
    TKvBitmap read;
    const auto start = std::chrono::steady_clock::now();
    const int64_t memory = MemoryRise([&] { read = HostRead(path); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Within the budget's slack beside the block, and the test's copy of it.
    EXPECT_LT(memory, kPeakSlackBytes + kRefusalMemory);
    EXPECT_EQ(read.GetSize(), (c.loads ? Size{16, 16} : Size{}));
  }
}

}  // namespace
}  // namespace kovra
