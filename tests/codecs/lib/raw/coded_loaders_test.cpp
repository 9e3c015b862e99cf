// The loaders of compressed samples get a known mosaic, coded here.
#include <utility>

#include "support/lossless_jpeg_builder.h"
#include "support/raw_builder.h"

namespace kovra::raw {
namespace {

int Noise12(int x, int y) { return NoiseAt(x, y, 12); }

ByteSpan Finished(BitWriter& bits) {
  bits.AlignToByte();
  return bits.TakeBytes();
}

// Callers first write a code for the length, since a reader has to know how many bits of the
// difference follow.
void WriteDifference(BitWriter& bits, int difference) {
  bits.Write(DifferenceBits(difference), DifferenceLength(difference));
}

// The coded frame holds 15 * 2 = 30 samples a row and the sensor 20, so their rows break at
// different places. Sample 30 opens the second coded row but belongs at x = 10, y = 1.
TEST(RawLoaders, ReadLosslessJpegInRowsOfAnotherLength) {
  std::vector<uint16_t> samples;
  for (int i = 0; i < 120; ++i) samples.push_back(100 + NoiseAt(i % 20, i / 20, 11));
  // Every other sample is at least 100, so a black level of 120 = 4 * 30 points to this one.
  samples[45] = 30;
  RawBuilder file = CameraTiff("Kodak", "DCS520C", {20, 6}, {{259, kCompressionJpeg}});
  file.Put(kSensorOffset, BuildLosslessJpeg({.size = {15, 4}, .components = 2}, samples));
  const Camera camera = Identify(file.bytes).value();
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [&](int x, int y) { return 4 * samples[20 * y + x]; }));
  EXPECT_EQ(image.black, 120);
  // A baseline frame marker right behind the start of the image must be refused. This overwrites
  // the file, so it comes last.
  EXPECT_THROW(Load(file.Words(kSensorOffset + 2, {0xFFC0}), camera), EBadData);
}

TEST(RawLoaders, PutTheSlicesOfTheLargestCanonSideBySide) {
  std::vector<uint16_t> samples;
  // The samples are stored slice after slice, each with all of its 15 rows. The widths 1680, 1680
  // and 1748 add up to the 2 * 2554 = 5108 samples of a coded row.
  for (const auto& [left, right] : {std::pair(0, 1680), {1680, 3360}, {3360, 5108}}) {
    for (int y = 0; y < 15; ++y) {
      // The first 98 columns lie left of the picture and set the black level, 4 * 128 = 512.
      for (int x = left; x < right; ++x) samples.push_back(x < 98 ? 128 : Noise12(x, y));
    }
  }
  RawBuilder file = CameraTiff("Canon", "Canon EOS-1Ds Mark II");
  file.Put(kSensorOffset, BuildLosslessJpeg({.size = {2554, 15}, .components = 2}, samples));
  const Camera camera = Shrunk(file, {5010, 2}, 5108);
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) { return 4 * Noise12(x + 98, y + 13); }));
  EXPECT_EQ(image.black, 512);
}

TEST(RawLoaders, ReadNikonsDifferencesThroughItsCurve) {
  // The index is the length of the difference that follows, so 00 announces five bits.
  const std::pair<uint32_t, int> codes[] = {{0b11110, 5}, {0b1110, 4}, {0b101, 3},
                                            {0b011, 3},   {0b010, 3},  {0b00, 2},
                                            {0b100, 3},   {0b110, 3},  {0b111110, 6}};
  RawBuilder file = CameraTiff("NIKON", "D70", {10, 6}, {{259, kCompressionNikon}, {291, 650}});
  // The first four words are the start values for columns 0 and 1 of the first two rows. Then 100
  // counts the curve entries, which begin at 660.
  file.Words(650, {10, 20, 30, 40, 100});
  for (int i = 0; i < 100; ++i) file.Words(660 + 2 * i, {i * i / 3});

  BitWriter bits;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The first two columns have no neighbour two to the left, so they are predicted from two
      // rows up, or from the start values in the first two rows: x = 1, y = 1 gives 10 + 20 + 10 =
      // 40.
      const int edge = y < 2 ? 10 + 20 * y + 10 * x : NoiseAt(x, y - 2, 7);
      const int difference = NoiseAt(x, y, 7) - (x < 2 ? edge : NoiseAt(x - 2, y, 7));
      const auto [code, length] = codes[DifferenceLength(difference)];
      bits.Write(code, length);
      WriteDifference(bits, difference);
    }
  }
  file.Put(kSensorOffset, Finished(bits));
  const Camera camera = Identify(file.bytes).value();
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) {
    // The noise reaches 127 but the curve ends at entry 99, so 120 must load as 99 * 99 / 3 * 4 =
    // 13068.
    const int index = std::min(NoiseAt(x, y, 7), 99);
    return index * index / 3 * 4;
  }));
}

// Flat stretches, so that there are runs of zeros and blocks that end early.
int CanonSample(int x, int y) { return y % 4 == 3 || x % 16 > 9 ? 512 : NoiseAt(x, y, 10); }

// The test's table gives symbol s the 9-bit code s.
Bytes CanonBlocks(Size size) {
  std::vector<int> differences;
  for (int i = 0; i < size.Area(); ++i) {
    const int x = i % size.width, y = i / size.width;
    differences.push_back(CanonSample(x, y) - (x < 2 ? 512 : CanonSample(x - 2, y)));
  }
  BitWriter bits;
  // Blocks run on across the row ends. The area must be a multiple of 64, or the last block would
  // read past the vector; 72 x 16 gives 18 blocks.
  for (size_t block = 0; block < differences.size(); block += 64) {
    int zeros = 0;
    for (size_t i = 0; i < 64; ++i) {
      // The first value of a block is coded against the first value of the block before it, the
      // other 63 as they stand.
      const int value =
          differences[block + i] - (i == 0 && block > 0 ? differences[block - 64] : 0);
      // The increment is always above zero, so it only counts the zero that is skipped. The first
      // value of a block is written even if it is zero.
      if (value == 0 && i > 0 && ++zeros > 0) continue;
      // A symbol has room for a run of 15 at most, and 0xF0 stands for 16 zeros: 35 zeros become
      // two of these and a run of 3.
      for (; zeros > 15; zeros -= 16) bits.Write(0xF0, 9);
      // The run goes in the high four bits and the length in the low four, so 3 zeros before a
      // 5-bit value give 0x35.
      bits.Write(16 * std::exchange(zeros, 0) + DifferenceLength(value), 9);
      WriteDifference(bits, value);
    }
    // Symbol 0 ends the block early. A block whose last value is not zero needs no such end.
    if (zeros > 0) bits.Write(0, 9);
  }
  return StuffedBytes(bits);
}

TEST(RawLoaders, ReadCanonsBlocksWithTheirLowBitsWhenGivenTheTables) {
  Bytes table(16);
  // The first 16 bytes count the codes of each length, so all 255 symbols get 9 bits and are
  // numbered in order from 0.
  table[8] = 255;
  for (int symbol = 0; symbol < 255; ++symbol) table.push_back(static_cast<uint8_t>(symbol));
  CameraCodes codes;
  codes.canon[2] = {table, table};

  const Size size{72, 16};
  Camera camera = Identify(CameraCiff("Canon EOS D60", size, {{0x1835, {7, 0, 0, 0}}})).value();
  RawBuilder file;
  file.Put(540, CanonBlocks(size)).Words(4000, {0xFF00});
  SensorImage image = Load(file, camera, codes);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) { return CanonSample(x, y) << 4; }));
  EXPECT_THROW(Load(file, camera), EBadData);

  // Now two low bits for each sample come before the blocks: 72 * 16 * 2 / 8 = 288 bytes, which
  // moves the blocks from 540 to 828. Read from its lowest bits up, each byte holds 0, 1, 2, 3,
  // hence x % 4 below. The first file had FF00 in its data, this one has FF01.
  file.Resize(0).Put(26, Bytes(288, 0b11100100)).Words(600, {0xFF01}).Put(828, CanonBlocks(size));
  camera.size.width = 60;
  camera.margin.x = 2;
  image = Load(file, camera, codes);
  EXPECT_TRUE(HasMosaic(
      image, camera, [](int x, int y) { return (CanonSample(x + 2, y) << 2 | (x + 2) % 4) << 2; }));
}

// Writes the lengths of all differences first, two to a byte with the earlier one in the low half,
// and then their bits, lowest bit first.
void AppendKodakBlock(RawBuilder& file, const std::vector<int>& differences) {
  std::vector<bool> bits;
  for (size_t i = 0; i < differences.size(); ++i) {
    const int length = DifferenceLength(differences[i]);
    if (i % 2 == 0) file.bytes.push_back(0);
    file.bytes.back() |= length << 4 * (i % 2);
    for (int bit = 0; bit < length; ++bit)
      bits.push_back(DifferenceBits(differences[i]) >> bit & 1);
  }
  while (bits.size() % 32 != (differences.size() % 8 == 4 ? 16 : 0)) bits.push_back(false);
  // The padding makes lengths and bits together fill whole groups of four bytes. Twelve
  // differences have 6 bytes of lengths, so their bits must end 2 bytes into a group.
  std::vector<int> words(bits.size() / 16);
  for (size_t i = 0; i < bits.size(); ++i) words[i / 16] |= bits[i] << i % 16;
  file.Words(std::ssize(file.bytes), words);
}

TEST(RawLoaders, ReadKodaksCodedAndPlainBlocks) {
  RawBuilder file = CameraTiff("Kodak", "DCS760C", {268, 3}, {{259, 65000}, {262, 32803}});
  for (int y = 0; y < 3; ++y) {
    for (const auto& [left, right] : {std::pair(0, 256), {256, 268}}) {
      // Prediction starts again from zero in every block, so nothing left of the block may be
      // seen.
      const auto at = [y, left = left](int x) { return x < left ? 0 : Noise12(x, y); };
      std::vector<int> values;
      if (y == 1 && left == 0) {
        for (int i = 0; i < 192; ++i) {
          // Six words hold eight samples. Samples 2 to 7 fill the low 12 bits, and the top four
          // bits carry samples 0 and 1 in turn, highest part first. Bits shifted beyond the
          // sixteenth are meant to fall away.
          const int group = i / 6 * 8, word = i % 6;
          values.push_back((at(group + word % 2) >> (8 - word / 2 * 4)) << 12 |
                           at(group + 2 + word));
        }
        file.Words(std::ssize(file.bytes), values);
      } else {
        for (int x = left; x < right; ++x) values.push_back(at(x) - at(x - 2));
        AppendKodakBlock(file, values);
      }
    }
  }
  const Camera camera = Identify(file.bytes).value();
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) { return 4 * Noise12(x, y); }));
}

TEST(RawLoaders, ReadKodaksLumaAndChromaCells) {
  RawBuilder file = CameraTiff("Kodak", "DCS Pro 14n", {3, 3}, {{259, 65000}, {262, 6}});
  // Each 2 x 2 cell has four lumas, then the blue and red differences, all added to running sums.
  // The last pixel of the second cell has luma 200 + 20 + 3 + 4 = 227 and red 227 - 150 + 200 =
  // 277, which loads as 1108.
  AppendKodakBlock(file, {100, 10, 200, 20, 5, -150, 1, 2, 3, 4, 10, 200});
  // The sums must restart with each block, or the second pair of rows would not come out grey at 4
  // * 7 = 28.
  AppendKodakBlock(file, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  SensorImage image = Load(file, Identify(file.bytes).value());
  EXPECT_EQ(image.Row(0)[1], (SensorPixel{0, 440, 460}));
  EXPECT_EQ(image.Row(1)[0], (SensorPixel{200, 800, 820}));
  EXPECT_EQ(image.Row(1)[3], (SensorPixel{1108, 908, 968}));
  EXPECT_EQ(image.Row(2)[3], (SensorPixel{28, 28, 28}));
}

TEST(RawLoaders, SpreadTheJpegOfTheDc120OverItsMosaic) {
  Bytes jpeg = FlatJpeg({16, 8}, 0x2080E0);
  // The file stores the JPEG with the bytes of each pair swapped. The extra zero gives the last
  // byte a partner when the length is odd.
  jpeg.push_back(0);
  for (size_t i = 1; i < jpeg.size(); i += 2) std::swap(jpeg[i - 1], jpeg[i]);
  RawBuilder file = CameraTiff("Kodak", "DC120 ZOOM", {}, {{259, kCompressionJpeg}});
  file.Put(kSensorOffset, jpeg);

  SensorImage image = Load(file, Shrunk(file, {16, 16}));
  EXPECT_NEAR(image.Row(14)[15][kRed], 0xE0 << 6, 128);
  EXPECT_NEAR(image.Row(15)[15][kGreen], 0x80 << 6, 128);
  EXPECT_NEAR(image.Row(15)[14][kBlue], 0x20 << 6, 128);
  // The JPEG has half as many rows as the sensor, so its 8 rows do not fit a height of 8.
  EXPECT_THROW(Load(file, Shrunk(file, {16, 8})), EBadData);
}

TEST(RawLoaders, ReadTheCellsAndRunsOfTheDc50WhenGivenTheTables) {
  std::vector<CameraCodes::RadcWord> words;
  // There are 18 tables of 16 four-bit codes. The first ten give 0 to 15 and the others -8 to 7,
  // so a correction is written as 8 plus its value.
  for (int i = 0; i < 18 * 16; ++i) words.push_back({4, i < 160 ? i % 16 : i % 16 - 8});
  BitWriter bits;
  for (int plane = 0; plane < 3; ++plane) bits.Write(16, 6);
  const auto tokens = [&](std::initializer_list<int> values) {
    for (const int value : values) bits.Write(value, 4);
  };

  // Green: a cell of absolute values and a predicted one, then a run with a correction.
  tokens({8});
  for (const int value : {10, 20, 30, 40}) bits.Write(value, 6);
  tokens({0});
  tokens({0, 1, 8 + 2});
  // Red: a cell with one correction, and a predicted one. Blue: a run that changes nothing.
  tokens({3, 8 + 4, 8, 8, 8, 0});
  tokens({0, 1, 8});
  RawBuilder file = CameraTiff("Kodak", "DC50");
  file.Put(kSensorOffset, Finished(bits));

  const Camera camera = Shrunk(file, {8, 4});
  SensorImage image = Load(file, camera, {.radc = words});
  const int expected[4][8] = {{2002, 2056, 1864, 2064, 1312, 2080, 672, 2112},
                              {2048, 1944, 2048, 1908, 2048, 2592, 2048, 1952},
                              {2040, 2064, 2025, 2072, 2176, 2080, 2296, 2080},
                              {2048, 2057, 2048, 2123, 2048, 2205, 2048, 2172}};
  EXPECT_TRUE(HasMosaic(image, camera, [&](int x, int y) { return expected[y][x]; }));
  EXPECT_THROW(Load(file, camera), EBadData);
}

TEST(RawLoaders, ReadThreeColorsAtEveryPositionOfAFoveonSensor) {
  // Sixteen pixels end on a word, and fifteen do not.
  for (const int width : {15, 16}) {
    RawBuilder file = CameraTiff("SIGMA", "SD9", {width, 3});
    for (int i = 0; i < 1024; ++i) {
      file.Words(kSensorOffset + 2 * i, {i - 512});
      // The top five bits hold the code length, 10, and the low bits the code. Code 511 - d
      // belongs to entry 512 + d, whose word above is d.
      file.Longs(kSensorOffset + 2048 + 4 * i, {10 << 27 | (1023 - i)});
    }
    const auto at = [](int x, int y, int c) { return x < 0 ? 0 : NoiseAt(3 * x + c, y, 9); };
    BitWriter bits;
    for (int y = 0; y < 3; ++y) {
      for (int i = 0; i < 3 * width; ++i) {
        bits.Write(511 - (at(i / 3, y, i % 3) - at(i / 3 - 1, y, i % 3)), 10);
      }
      // A row that ends on a word is followed by a whole empty one: 16 pixels take 480 bits and 32
      // of padding, 15 take 450 and 30.
      bits.Write(0, 32 - 30 * width % 32);
    }
    file.Put(kSensorOffset + 6144, Finished(bits));

    const Camera camera = Shrunk(file, {width, 3});
    SensorImage image = Load(file, camera);
    for (int i = 0; i < 9 * width; ++i) {
      const int x = i / 3 % width, y = i / 3 / width;
      ASSERT_EQ(image.Row(y)[x][i % 3], at(x, y, i % 3));
    }
    EXPECT_THROW(Load(file.Longs(kSensorOffset + 2048, {0}), camera), EBadData);
  }
}

}  // namespace
}  // namespace kovra::raw
