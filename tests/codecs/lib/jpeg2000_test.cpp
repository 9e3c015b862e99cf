#include "codecs/lib/jpeg2000/jpeg2000.h"

#include <chrono>
#include <random>

#include "model/byte_writer.h"
#include "model/size_gate.h"
#include "model/work_budget.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("jpeg2000/" + name)); }

void EncodeFile(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                TKvProgressRecord& progress) {
  EncodeJ2000(stream, bitmap, params, progress, J2000Codec::kFile);
}

Bytes Box(std::string_view type, ConstByteSpan payload) {
  return ByteWriter(ByteOrder::kBig).U32(8 + payload.size()).Text(type).Append(payload).Release();
}

// Five levels and blocks of 64 x 64, which precincts of 2 to the power `precinctLog` may cut finer.
Bytes CodingStyle(std::optional<int> precinctLog = {}) {
  constexpr int kLevels = 5;
  constexpr int kBlockSide = 4;  // Of 64 samples.
  ByteWriter segment(ByteOrder::kBig);
  segment.U16(0xFF52).U16(12 + (precinctLog ? kLevels + 1 : 0)).U8(precinctLog ? 1 : 0);
  segment.U8(0).U16(1).U8(0).U8(kLevels).U8(kBlockSide).U8(kBlockSide).U8(0).U8(1);
  for (int level = 0; precinctLog && level <= kLevels; ++level) segment.U8(*precinctLog * 0x11);
  return segment.Release();
}

// Empty tiles: all that the header declares, and next to no data. The first `emptyTiles` have a
// tile-part without data each, and the next one holds what there is.
Bytes CodeStream(Size size, int components, Size tile, int depth = 8, int step = 1,
                 const Bytes& coding = CodingStyle(), const Bytes& tileCoding = {},
                 int emptyTiles = 0) {
  constexpr int kBands = 16;
  ByteWriter stream(ByteOrder::kBig);
  stream.U16(0xFF4F).U16(0xFF51).U16(38 + 3 * components).U16(0);
  for (const int value : {size.width, size.height, 0, 0, tile.width, tile.height, 0, 0}) {
    stream.U32(value);
  }
  stream.U16(components);
  for (int i = 0; i < components; ++i) stream.U8(depth - 1).U8(step).U8(step);
  stream.Append(coding).U16(0xFF5C).U16(3 + kBands);
  for (int band = 0; band <= kBands; ++band) stream.U8(0x40);
  constexpr int kEmptyTilePart = 14;
  for (int index = 0; index < emptyTiles; ++index) {
    stream.U16(0xFF90).U16(10).U16(index).U32(kEmptyTilePart).U8(0).U8(1).U16(0xFF93);
  }
  stream.U16(0xFF90).U16(10).U16(emptyTiles).U32(0).U8(0).U8(1).Append(tileCoding);
  stream.U16(0xFF93).Zeros(16).U16(0xFFD9);
  return stream.Release();
}

// The code stream of one component, whose samples pick colours of `columns` 16-bit levels.
Bytes PaletteFile(ConstByteSpan codeStream, Size size, int columns) {
  constexpr int kEntries = 256;
  constexpr int kDepth = 16;
  ByteWriter palette(ByteOrder::kBig);
  ByteWriter mapping(ByteOrder::kBig);
  palette.U16(kEntries).U8(columns);
  for (int column = 0; column < columns; ++column) {
    palette.U8(kDepth - 1);
    mapping.U16(0).U8(1).U8(column);
  }
  for (int entry = 0; entry < kEntries; ++entry) {
    for (int column = 0; column < columns; ++column) palette.U16(column == 1 ? 0 : entry * 257);
  }
  ByteWriter header(ByteOrder::kBig);
  header.Append(Box("ihdr", ByteWriter(ByteOrder::kBig)
                                .U32(size.height)
                                .U32(size.width)
                                .U16(1)
                                .U8(7)
                                .U8(7)
                                .U16(0)
                                .Data()));
  header.Append(Box("colr", ByteWriter(ByteOrder::kBig).U8(1).U16(0).U32(16).Data()));
  header.Append(Box("pclr", palette.Data())).Append(Box("cmap", mapping.Data()));
  return ByteWriter(ByteOrder::kBig)
      .Text({"\0\0\0\x0CjP  \r\n\x87\n", 12})
      .Append(Box("ftyp", ByteWriter().Text("jp2 ").U32(0).Text("jp2 ").Data()))
      .Append(Box("jp2h", header.Data()))
      .Append(Box("jp2c", codeStream))
      .Release();
}

// The colour space that a file's colour box names.
Bytes WithColorSpace(Bytes file, uint8_t space) {
  file[AsText(file).find("colr") + 10] = space;
  return file;
}

// With `count` more bytes of tile data.
Bytes Padded(Bytes codeStream, size_t count) {
  codeStream.insert(codeStream.end() - 2, count, 0);
  return codeStream;
}

Bytes FirstHalf(const Bytes& file) { return {file.begin(), file.begin() + file.size() / 2}; }

TKvBitmap Noise(Size size, TKvPixelFormat format) {
  TKvBitmap bitmap(size, format);
  std::minstd_rand random;
  for (int y = 0; y < size.height; ++y) {
    for (uint8_t& byte : bitmap.Row(y)) byte = static_cast<uint8_t>(random() >> 8);
  }
  return bitmap;
}

// Reads as an export call does, under a budget of its own.
struct CallRead {
  bool aborted = false;
  Size size;
  std::chrono::steady_clock::duration took;
  int64_t memory = 0;
};

CallRead ReadInACall(const Bytes& file) {
  CallRead result;
  const auto start = std::chrono::steady_clock::now();
  result.memory = MemoryRise([&] {
    WorkBudget budget;
    const BudgetScope scope(budget);
    const Decoded read(DecodeJ2000, file);
    result.aborted = read.aborted;
    result.size = read.bitmap.GetSize();
  });
  result.took = std::chrono::steady_clock::now() - start;
  return result;
}

TEST(Jpeg2000, ReadsWhatOpenJpegsProgramWrites) {
  const std::pair<std::string, int> kCases[] = {
      {"color.jp2", 0},       {"lossy.j2k", 1},      {"tiled.j2k", 0},   {"gray.j2k", 0},
      {"deep.jp2", 1},        {"offset.j2k", 0},     {"alpha.jp2", 0},   {"ycc.jp2", 2},
      {"signed.j2k", 0},      {"gray-alpha.j2k", 0}, {"five.jp2", 0},    {"five-planes.jp2", 1},
      {"five-planes.j2k", 0}, {"ycc.j2k", 2},        {"ycc-422.j2k", 2}, {"narrow.jp2", 0},
      {"narrow.j2k", 0},      {"sparse.jp2", 0},     {"sparse.j2k", 0}};
  for (const auto& [name, tolerance] : kCases) {
    EXPECT_TRUE(ReadsAs(DecodeJ2000, Fixture(name), ParseNetpbm(Fixture(name + ".pam")), tolerance))
        << name;
  }
  const Decoded deep(DecodeJ2000, Fixture("deep.jp2"), {.paramsOnly = true});
  EXPECT_EQ(deep.params.BitsPerSample, 12);
  EXPECT_EQ(deep.params.Width, 62);
  EXPECT_TRUE(deep.bitmap.IsEmpty());
}

TEST(Jpeg2000, RefusesWhatItCannotShow) {
  Bytes huge = Fixture("gray.j2k");
  for (const size_t side : {8, 12, 24, 28}) Store<uint32_t>(&huge[side], 1 << 20, ByteOrder::kBig);
  EXPECT_TRUE(Decoded(DecodeJ2000, huge).aborted);

  constexpr uint8_t kCmyk = 12;
  EXPECT_TRUE(Decoded(DecodeJ2000, WithColorSpace(Fixture("alpha.jp2"), kCmyk)).aborted);
  EXPECT_TRUE(SurvivesTruncation(DecodeJ2000, Fixture("lossy.j2k")));
}

// Each is refused before the library takes memory for it: a million pixels of 16,384 components
// took gigabytes, and so did a code block for every sample.
TEST(Jpeg2000, RefusesWhatItCannotShowBeforeDecoding) {
  constexpr int kLongest = std::numeric_limits<int>::max();
  const Bytes gray = Fixture("gray.j2k");
  const std::pair<std::string, Bytes> kCases[] = {
      {"16384 components", CodeStream({1000, 1000}, 16384, {1000, 1000})},
      {"4000 components", CodeStream({256, 256}, 4000, {256, 256})},
      {"38 bits", CodeStream({64, 64}, 1, {64, 64}, 38)},
      {"62,500 tiles", CodeStream({1000, 1000}, 1, {4, 4})},
      {"blocks of a sample", CodeStream({1000, 1000}, 1, {1000, 1000}, 8, 1, CodingStyle(1))},
      {"blocks of a sample in a tile",
       CodeStream({1000, 1000}, 1, {1000, 1000}, 8, 1, CodingStyle(), CodingStyle(1))},
      {"a column of blocks", CodeStream({1, 16'000'000}, 1, {1, 16'000'000})},
      {"a sample for 255 x 255 pixels", CodeStream({60'000, 60'000}, 3, {60'000, 60'000}, 8, 255)},
      // Their samples, and their code blocks, overflowed the sums that weigh them.
      {"3 components of the longest sides",
       CodeStream({kLongest, kLongest}, 3, {kLongest, kLongest})},
      {"blocks of a sample on the longest sides",
       CodeStream({kLongest, kLongest}, 2, {kLongest, kLongest}, 8, 1, CodingStyle(0))},
      // Enough data for its samples, but a result that no block can hand out.
      {"a bitmap of 4.8 GB", Padded(CodeStream({40'000, 40'000}, 1, {40'000, 40'000}), 8000)}};
  // Less than the pixels or blocks of any of them but the smallest, which are refused alike.
  constexpr int64_t kRefusalMemory = 16 << 20;
  for (const auto& [name, file] : kCases) {
    const CallRead read = ReadInACall(file);
    EXPECT_TRUE(read.aborted) << name;
    EXPECT_LT(read.took, std::chrono::milliseconds(100)) << name;
    EXPECT_LT(read.memory, kRefusalMemory) << name;
  }

  // The same data with fewer components is sound.
  for (const int components : {1, 2, 3, 4, 5, 12}) {
    const CallRead read = ReadInACall(CodeStream({64, 64}, components, {64, 64}));
    EXPECT_FALSE(read.aborted) << components;
    EXPECT_EQ(read.size, (Size{64, 64}));
  }
  EXPECT_FALSE(ReadInACall(PaletteFile(gray, {62, 48}, 5)).aborted);
  // Behind other data, as in a stream of several images, only the bytes from its start count.
  constexpr int kBefore = 4096;
  const auto behind = [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                         TKvProgressRecord& progress, bool paramsOnly) {
    stream.SetPosition(kBefore);
    DecodeJ2000(stream, bitmap, params, progress, paramsOnly);
  };
  Bytes data(kBefore);
  const Bytes twelve = CodeStream({64, 64}, 12, {64, 64});
  data.insert(data.end(), twelve.begin(), twelve.end());
  {
    WorkBudget budget;
    const BudgetScope scope(budget);
    EXPECT_FALSE(Decoded(behind, data).aborted);
  }
}

// Small files that declare far more for the library to hold and do than any real one fail at once;
// those that real files resemble load within their row of the peak table, in the time of a call.
TEST(Jpeg2000, WeighsWhatTheLibraryWillHoldBeforeItDecodes) {
  struct Case {
    std::string name;
    Bytes file;
    double peak = 0;  // Over the block of the result that loads; none for a file that fails.
  };
  constexpr Size kPhoto = {4000, 3000};
  const auto flat = [](Size size, TKvPixelFormat format) {
    TKvBitmap bitmap(size, format);
    bitmap.Fill(format == kv1g ? 1 : 0x80);
    return Encoded(EncodeFile, bitmap).file;
  };
  const auto tiles = [](int components) {
    return CodeStream({65'535, 1}, components, {1, 1}, 8, 1, CodingStyle(), {}, 65'534);
  };
  const Case kCases[] = {
      {"16384 components", Padded(CodeStream({1000, 1000}, 16384, {1000, 1000}), 16384)},
      // The library decodes only the three that the result shows, and makes code blocks of all.
      {"16 components", CodeStream({2000, 2000}, 16, {2000, 2000}), 5.5},
      {"256 components", Padded(CodeStream({2000, 2000}, 256, {2000, 2000}), 256)},
      {"65,535 tiles", tiles(1)},
      {"65,535 tiles of 32 components", tiles(32)},
      {"65,535 tiles of 64 components", tiles(64)},
      {"blocks of a sample", CodeStream({2000, 2000}, 1, {2000, 2000}, 8, 1, CodingStyle(1))},
      // The largest of the peak table, whose tiles of 1024 x 1024 the library decodes apart before
      // it copies each into the image; and a page of 35 million samples in 141 bytes.
      {"photograph", flat(kPhoto, kv24RGB), 5.4},
      {"page", Fixture("page.j2k"), 33.5}};
  for (const Case& c : kCases) {
    const CallRead read = ReadInACall(c.file);
    EXPECT_EQ(read.aborted, c.peak == 0) << c.name;
    EXPECT_LT(read.took, c.peak == 0 ? std::chrono::milliseconds(100) : std::chrono::seconds(2))
        << c.name;
    const double block =
        static_cast<double>(DeliveredBytes(read.size, c.name == "page" ? kv1g : kv24RGB));
    EXPECT_LT(static_cast<double>(read.memory),
              c.peak == 0 ? 16 << 20 : c.peak * block * kMemoryOverPlainBuild)
        << c.name;
  }
}

// The whole image is decoded also when only the parameters are wanted.
TEST(Jpeg2000, ReadsTheParametersThatTheWholeReadGives) {
  constexpr uint8_t kGray = 17;
  struct Case {
    std::string name;
    Bytes file;
    bool aborted;
    int bitsPerSample;
    int samplesPerPixel;
  };
  const Case kCases[] = {
      {"color.jp2", Fixture("color.jp2"), false, 8, 3},
      {"gray.j2k", Fixture("gray.j2k"), false, 8, 1},
      {"deep.jp2", Fixture("deep.jp2"), false, 12, 3},
      {"alpha.jp2", Fixture("alpha.jp2"), false, 8, 3},
      {"gray-alpha.j2k", Fixture("gray-alpha.j2k"), false, 8, 1},
      {"ycc.jp2", Fixture("ycc.jp2"), false, 8, 3},
      {"gray colour box", WithColorSpace(Fixture("color.jp2"), kGray), false, 8, 1},
      {"palette", PaletteFile(Fixture("gray.j2k"), {62, 48}, 3), false, 16, 3},
      {"CMYK colour box", WithColorSpace(Fixture("alpha.jp2"), 12), true, 0, 0},
      {"half a file", FirstHalf(Fixture("color.jp2")), true, 0, 0},
      {"half a code stream", FirstHalf(Fixture("lossy.j2k")), true, 0, 0}};
  const TIOParamsVals untouched;
  for (const Case& expected : kCases) {
    const Decoded whole(DecodeJ2000, expected.file);
    const Decoded header(DecodeJ2000, expected.file, {.paramsOnly = true});
    EXPECT_EQ(whole.aborted, expected.aborted) << expected.name;
    EXPECT_EQ(whole.params.BitsPerSample,
              expected.aborted ? untouched.BitsPerSample : expected.bitsPerSample)
        << expected.name;
    EXPECT_EQ(whole.params.SamplesPerPixel,
              expected.aborted ? untouched.SamplesPerPixel : expected.samplesPerPixel)
        << expected.name;

    const auto described = [](const Decoded& read) {
      const TIOParamsVals& params = read.params;
      return std::tuple(read.aborted, params.Width, params.Height, params.BitsPerSample,
                        params.SamplesPerPixel, params.DpiX, params.DpiY, params.ColorMap.size());
    };
    EXPECT_EQ(described(header), described(whole)) << expected.name;
    EXPECT_TRUE(header.bitmap.IsEmpty()) << expected.name;
  }
}

TEST(Jpeg2000, IsLosslessAtRateOneAndAimsAtAnyOther) {
  TKvBitmap page({1500, 1100}, kv1g);
  page.Fill(1);
  // A large image is coded in tiles, up to a narrow one at its edge.
  for (const TKvBitmap& picture :
       {Noise({200, 150}, kv24RGB), Noise({400, 300}, kv1g), Noise({1, 3}, kv24RGB),
        Noise({2051, 20}, kv24RGB), Noise({20, 1030}, kv24RGB), std::move(page)}) {
    const Decoded read(DecodeJ2000, Encoded(EncodeFile, picture).file);
    EXPECT_EQ(read.bitmap.GetPixelFormat(), picture.GetPixelFormat());
    EXPECT_TRUE(SameColors(read.bitmap, picture));
  }
  const Encoded tenth(EncodeFile, Noise({200, 150}, kv24RGB),
                      [](TIOParamsVals& params) { params.J2000Rate = 0.1; });
  EXPECT_NEAR(static_cast<double>(tenth.file.size()), 9000, 900);
}

TEST(Jpeg2000, WritesEveryImageOrSaysThatItFailed) {
  EXPECT_TRUE(StoresEveryPixelFormat(EncodeFile, DecodeJ2000));
  EXPECT_TRUE(AbortsOnFullDisk(EncodeFile, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodeFile, DecodeJ2000));
}

}  // namespace
}  // namespace kovra
