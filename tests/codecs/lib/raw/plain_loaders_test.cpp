// The loaders of uncompressed samples get noise, and must find in it what the layout says.
#include <map>

#include "support/raw_builder.h"

namespace kovra::raw {
namespace {

// The default length has to cover the widest layout below, in which the top row is stored last, at
// 5 * 8180 = 40900, and ends at 40932.
RawBuilder NoisyFile(const char* make, const char* model, std::vector<TiffTag> sensorTags = {},
                     int bytes = 42000) {
  RawBuilder file = CameraTiff(make, model, {16, 6}, sensorTags, {{256, 16}, {257, 6}});
  for (int i = 0; i < bytes; ++i) file.bytes.push_back(static_cast<uint8_t>(NoiseAt(i, 0, 8)));
  return file;
}

using Data = const uint8_t*;

// Reads four bytes from the one that holds the first bit, drops the bits before it on the left and
// those after it on the right. Position 12 with 12 bits starts at byte 1, shifted by 4 and then
// back by 20. All four bytes must exist, and position % 8 + count must not exceed 32.
int BitsAt(Data data, int position, int count) {
  return static_cast<int>(
      kovra::Load<uint32_t>(data + position / 8, ByteOrder::kBig) << position % 8 >> (32 - count));
}

// Both helpers take an index in words, not in bytes.
int Big(Data data, int word) { return data[2 * word] << 8 | data[2 * word + 1]; }
int Little(Data data, int word) { return data[2 * word + 1] << 8 | data[2 * word]; }

// Where a row of an image of six rows is stored, when the even ones come first.
int Stored(int y) { return y / 2 + y % 2 * 3; }

int PowerShot600Sample(Data row, int x) {
  // Ten bytes hold eight samples. Eight of the bytes give the upper 8 bits, and bytes 1 and 9 the
  // lower two. Byte 1 is used from its top pair down and byte 9 from its bottom pair up, so sample
  // 3 is b[4] with the last bits of b[1].
  const Data b = row + x / 8 * 10;
  const int high[] = {b[0], b[2], b[3], b[4], b[5], b[6], b[7], b[8]};
  const int low[] = {b[1] >> 6, b[1] >> 4, b[1] >> 2, b[1], b[9], b[9] >> 2, b[9] >> 4, b[9] >> 6};
  return (high[x % 8] << 2 | (low[x % 8] & 3)) * 16;
}

int PowerShotA5Sample(Data row, int x) {
  const Data b = row + x / 8 * 10;
  // This is a plain run of 10-bit samples once the bytes of each pair are swapped, so the order is
  // 1, 0, 3, 2. The mask below removes the bits left over from the sample before.
  const int samples[] = {b[1] << 2 | b[0] >> 6, b[0] << 4 | b[3] >> 4, b[3] << 6 | b[2] >> 2,
                         b[2] << 8 | b[5],      b[4] << 2 | b[7] >> 6, b[7] << 4 | b[6] >> 4,
                         b[6] << 6 | b[9] >> 2, b[9] << 8 | b[8]};
  return (samples[x % 8] & 0x3FF) * 16;
}

int E2100Sample(Data row, int x) {
  const Data b = row + x / 8 * 12;
  // Twelve-bit samples run through the bytes in the order 3, 2, 1, 0, 7, 6, 5, 4, as if each group
  // of four had been reversed.
  const int samples[] = {b[3] << 4 | b[2] >> 4,  b[2] << 8 | b[1],      b[0] << 4 | b[7] >> 4,
                         b[7] << 8 | b[6],       b[5] << 4 | b[4] >> 4, b[4] << 8 | b[11],
                         b[10] << 4 | b[9] >> 4, b[9] << 8 | b[8]};
  return (samples[x % 8] & 0xFFF) * 4;
}

// Of 96 samples, 60 have a word of their own.
int RolleiSample(Data data, int position) {
  // The low 10 bits of each word are one sample, which leaves six spare bits at its top.
  if (position < 60) return (Big(data, position) & 0x3FF) * 16;
  int spare = 0;
  // Five words give 5 * 6 = 30 spare bits, enough for three samples, so the 60 words hold the
  // other 36. Position 61 is the middle one of the first group and is taken after a shift of 10.
  for (int i = 0; i < 5; ++i) spare = spare << 6 | data[(position - 60) / 3 * 10 + 2 * i] >> 2;
  return (spare >> (20 - (position - 60) % 3 * 10) & 0x3FF) * 16;
}

int Dc120Sample(Data data, int x, int y) {
  // Every row is stored rotated, by an amount that depends on y and on y % 4. In row 1 the turn is
  // 192 + 636 = 828, so x = 0 is at byte 828 and x = 20 wraps around to byte 0.
  const int turns[] = {y * 162, y * 192 + 636, y * 187 + 424, y * 92 + 212};
  return data[848 * y + (turns[y % 4] + x) % 848] << 6;
}

struct LayoutCase {
  const char* make;
  const char* model;
  int width;
  int rawWidth;
  // Computes from the raw bytes what the loader must deliver at x, y, already scaled. It is a
  // plain function pointer, so the lambdas in the table cannot capture anything.
  int (*sample)(Data d, int x, int y);
  uint32_t compression = 0;
};

// clang-format off
const LayoutCase kLayouts[] = {
    {"Canon", "PowerShot 600", 16, 16,
     [](Data d, int x, int y) { return PowerShot600Sample(d + 1120 * Stored(y), x); }},
    {"Canon", "PowerShot A50", 16, 24,
     [](Data d, int x, int y) { return PowerShotA5Sample(d + 30 * y, x); }},
    {"NIKON", "D1", 15, 17, [](Data d, int x, int y) { return 4 * BitsAt(d, 12 * (17 * y + x), 12); }},
    {"NIKON", "E5700", 16, 16,
     [](Data d, int x, int y) { return 4 * BitsAt(d + 24 * Stored(y), 12 * x, 12); }},
    {"NIKON", "E4500", 16, 16,
     [](Data d, int x, int y) { return 4 * BitsAt(d + y % 2 * 20488 + y / 2 * 24, 12 * x, 12); }},
    {"NIKON", "E4300", 16, 16,
     [](Data d, int x, int y) { return E2100Sample(d + 24 * Stored(y) + y % 2 * 424, x); }},
    {"NIKON", "E950", 16, 16,
     [](Data d, int x, int y) { return 16 * BitsAt(d + 48 * Stored(y), 10 * x, 10); }},
    {"OLYMPUS", "C5050Z", 16, 16,
     [](Data d, int x, int y) { return 4 * BitsAt(d + y % 2 * 2048 + y / 2 * 24, 12 * x, 12); }},
    {"OLYMPUS", "E-1", 16, 18, [](Data d, int x, int y) { return Little(d, 18 * y + x) >> 2; }},
    {"OLYMPUS", "E-10", 16, 18, [](Data d, int x, int y) { return Big(d, 18 * y + x) >> 2; }},
    {"Leaf", "", 16, 16, [](Data d, int x, int y) { return Big(d, 16 * y + x); }},
    {"PENTAX", "*ist D", 16, 16,
     [](Data d, int x, int y) { return std::min(4 * Big(d, 16 * y + x), 65535); }},
    {"Minolta", "DiMAGE A1", 16, 16,
     [](Data d, int x, int y) { return 4 * BitsAt(d + 24 * y, 12 * x, 12); }},
    {"Pentax", "Optio S", 16, 32, [](Data d, int x, int y) { return 4 * BitsAt(d + 32 * y, 12 * x, 12); }},
    {"Casio", "QV-3*00EX", 16, 20, [](Data d, int x, int y) { return d[20 * y + x] << 6; }},
    {"Casio", "QV-5700", 2576, 2576,
     [](Data d, int x, int y) { return 16 * BitsAt(d + 3232 * y, 10 * x, 10); }},
    {"Imacon", "Ixpress", 16, 16, [](Data d, int x, int y) { return Little(d + 8180 * (5 - y), 15 - x); }},
    {"Nucore", "RAW", 16, 16,
     [](Data d, int x, int y) { return std::min(4 * Little(d, 16 * y + x), 65535); }},
    {"Nucore", "BMQ", 2598, 2598, [](Data d, int x, int y) {
       // The index is the row of the image and the value its place in the file, so the bottom row
       // is stored first and the top row last.
       const int stored[] = {5, 3, 1, 4, 2, 0};
       return std::min(4 * Little(d, 2598 * stored[y] + x), 65535);
     }},
    {"Rollei", "", 16, 16, [](Data d, int x, int y) { return RolleiSample(d, 16 * y + x); }},
    {"Kodak", "DCS420", 16, 20, [](Data d, int x, int y) { return 4 * d[20 * y + 2 + x]; }},
    {"Kodak", "DC120", 848, 848, Dc120Sample, kCompressionKodakCompact},
};
// clang-format on

TEST(RawLoaders, FindTheMosaicInEveryPlainLayout) {
  for (const LayoutCase& c : kLayouts) {
    const RawBuilder file = NoisyFile(c.make, c.model, {{259, c.compression}});
    const Camera camera = Shrunk(file, {c.width, 6}, c.rawWidth);
    SensorImage image = Load(file, camera);
    // Points into the file's own bytes, which must not change while the comparison below still
    // reads them.
    const Data data = &file.bytes[kSensorOffset];
    EXPECT_TRUE(HasMosaic(image, camera, [&](int x, int y) { return c.sample(data, x, y); }));
  }
}

TEST(RawLoaders, SkipTheSpareBytesOfTheD100AndLeaveWhatIsCutOffZero) {
  RawBuilder file = NoisyFile("NIKON", "D100", {{259, kCompressionNikon}}, 100);
  // Sixteen bytes hold ten samples of 12 bits, which is 120 bits, and one spare byte. The noise in
  // it has to be cleared to match the layout.
  for (size_t at = kSensorOffset + 15; at < file.bytes.size(); at += 16) file.bytes[at] = 0;
  const Camera camera = Shrunk(file, {17, 6}, 20);
  SensorImage image = Load(file, camera);
  // The loader has seen only 100 bytes. The file grows afterwards so that BitsAt, which reads four
  // bytes at a time, stays within it.
  file.Resize(2000);
  EXPECT_TRUE(HasMosaic(image, camera, [&](int x, int y) {
    // A row has 20 samples and two spare bytes, 256 bits in all. Samples that do not fit whole
    // into the 800 stored bits must be zero: row 3 keeps x = 0 and x = 1, but x = 2 would end at
    // 804.
    const int position = 256 * y + 12 * x + x / 10 * 8;
    return position + 12 > 800 ? 0 : 4 * BitsAt(&file.bytes[kSensorOffset], position, 12);
  }));
}

TEST(RawLoaders, ApplyKodaksCurveAndTakeBlackFromTheMaskedColumns) {
  RawBuilder file = CameraTiff("Kodak", "DCS420", {8, 2}, {{291, 700, 3}});
  // Stored values are indices into the curve, and 200 lies beyond its three entries, so it takes
  // the last one, 900. Of each row, only columns 2 to 5 are picture: 2, 1, 200, 0 load as 3600,
  // 80, 3600, 40.
  file.Words(700, {10, 20, 900}).Put(kSensorOffset, Bytes{0, 1, 2, 1, 200, 0, 1, 0});
  file.Put(kSensorOffset + 8, Bytes(8, 1));
  const Camera camera = Identify(file.bytes).value();
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) {
    return y == 1 ? 80 : std::array{3600, 80, 3600, 40}[x];
  }));
  // The masked columns 0, 1, 6 and 7 hold 40, 80, 80, 40 in the first row and four times 80 in the
  // second. Their mean is 560 / 8 = 70.
  EXPECT_EQ(std::pair(image.black, image.maximum), std::pair(70, 3600));
}

// The first rows of these sensors pass through the top of the diamond.
TEST(RawLoaders, LayFujiSensorsOutAsDiamonds) {
  const struct {
    const char* model;
    int skipped, rowWords, top, scale;
  } cases[] = {{"FinePix S5000", 11824, 1472, 1423, 4},
               {"FinePix E550", 0, 2048, 2047, 4},
               {"FinePix F700", 0, 2944, 1439, 1},
               {"FinePixS2Pro", 141376, 2944, 2143, 4}};
  for (const auto& c : cases) {
    // The sensor with this top stores its samples in a zigzag and in the other byte order, so it
    // needs its own formula and range of columns.
    const bool zigzag = c.top == 2143;
    RawBuilder file = CameraTiff("FUJIFILM", c.model);
    const Camera camera = Shrunk(file, {2200, 4});
    std::map<std::pair<int, int>, int> expected;
    // Eight stored rows and a few columns around the top are enough to fill the four rows of the
    // image that are loaded. Samples that land below these are never asked for.
    for (int r = 0; r < 8; ++r) {
      for (int i = zigzag ? 0 : c.top - 4; i <= (zigzag ? 8 : c.top); ++i) {
        const int sample = NoiseAt(i, r, 12);
        file.Words(kSensorOffset + c.skipped + 2 * (c.rowWords * r + i),
                   {zigzag ? sample : ByteSwap(static_cast<uint16_t>(sample))});
        // For the diagonal layouts, the last column of stored row 0 lands on the top itself, at x
        // = top, y = 0. Each column before it is one step left and one down.
        expected[zigzag ? std::pair(i / 2 - r + c.top, (i + 1) / 2 + r)
                        : std::pair(i + (r + 1) / 2, c.top + r / 2 - i)] = sample * c.scale;
      }
    }
    SensorImage image = Load(file, camera);
    // A position that no sample reaches is created in the map with the value 0, so the corners
    // outside the diamond are required to be zero.
    EXPECT_TRUE(HasMosaic(image, camera, [&](int x, int y) { return expected[{x, y}]; }));
    EXPECT_EQ(image.diamondTop, c.top);
  }
}

TEST(RawLoaders, UnscramblePhaseOneRows) {
  RawBuilder file;
  file.Text(0, "MMMMRawT").Longs(8, {1000}).Longs(1148, {30, 0, 0, 0, 2060});
  file.Words(1308, {0x1234, 0xFEDC});
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 30; x += 2) {
      const int a = NoiseAt(x, y, 16), b = NoiseAt(x + 1, y, 16);
      // Two neighbours share their bits: the first word takes the even bits of a and the odd ones
      // of b, the second the reverse. Each is then masked with its own key, the pair that was
      // written at 1308.
      file.Words(12 + 60 * y + 2 * x,
                 {((a & 0x5555) | (b & 0xAAAA)) ^ 0x1234, ((b & 0x5555) | (a & 0xAAAA)) ^ 0xFEDC});
    }
  }
  Camera camera = Identify(file.bytes).value();
  // The picture starts at column 22 and row 5, so 8 x 4 pixels end exactly at the 30 columns and 9
  // rows written above.
  camera.size = {8, 4};
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) { return NoiseAt(x + 22, y + 5, 16); }));
}

// The ring of the keystream, unrolled into one long sequence.
std::vector<int> SonyScrambled(std::vector<int> words, uint32_t key) {
  std::vector<uint32_t> s;
  // The multiplication is meant to wrap at 32 bits.
  for (int i = 0; i < 4; ++i) s.push_back(key = key * 48828125 + 1);
  s[3] = s[3] << 1 | (s[0] ^ s[2]) >> 31;
  for (int i = 4; i < 127; ++i)
    s.push_back((s[i - 4] ^ s[i - 2]) << 1 | (s[i - 3] ^ s[i - 1]) >> 31);
  for (size_t i = 0; i < words.size(); i += 2) {
    // The new value joins those 127 and 63 places back, first s[0] and s[64]. Each gives 32 bits,
    // the upper half for one word and the lower for the next, so the number of words must be even.
    // As this is an exclusive or, the same call would also unscramble.
    s.push_back(s[s.size() - 127] ^ s[s.size() - 63]);
    words[i] ^= static_cast<int>(s.back() >> 16);
    words[i + 1] ^= static_cast<int>(s.back() & 0xFFFF);
  }
  return words;
}

TEST(RawLoaders, UnscrambleSonyRowsAndRefuseThemUnderAWrongKey) {
  std::vector<int> keyBlock(20);
  // These two words are the bytes 78 56 34 12, the second key 0x12345678 with its lowest byte
  // first.
  keyBlock[11] = 0x7856;
  keyBlock[12] = 0x3412;
  std::vector<int> samples;
  for (int i = 0; i < 600; ++i)
    samples.push_back(i % 100 < 5 ? 500 : NoiseAt(i % 100, i / 100, 14));

  RawBuilder file = CameraTiff("SONY", "DSC-F828");
  // The byte 3 counts longs from its own place: 200896 + 3 * 4 = 200908, where the first key is.
  // That key opens the block at 164600, and the key in there opens the samples.
  file.Put(200896, Bytes{3}).Longs(200908, {0xCAFEF00D});
  file.Words(164600, SonyScrambled(keyBlock, 0xCAFEF00D));
  // All six rows are scrambled as one sequence, so the keystream must run on from row to row
  // without a restart.
  file.Words(kSensorOffset, SonyScrambled(samples, 0x12345678));
  const Camera camera = Shrunk(file, {95, 6}, 100);
  SensorImage image = Load(file, camera);
  EXPECT_TRUE(HasMosaic(image, camera, [](int x, int y) { return NoiseAt(x + 5, y, 14); }));
  EXPECT_EQ(image.black, 500);
  EXPECT_THROW(Load(file.Longs(200908, {1}), camera), EBadData);
}

}  // namespace
}  // namespace kovra::raw
