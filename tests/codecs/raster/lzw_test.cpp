/*
 * Runs data through the LZW encoder and decoder, compares codes bit by bit, and reads whole TIFF
 * and GIF files. Decode asks for parts until it gets an empty one, and Encode splits its data over
 * two writes before Finish, so the results must not depend on where data is cut. A dialect starts
 * with the bits of a plain value: 8 puts Clear at 256, and 2 puts it at 4.
 */
#include "codecs/raster/tiff/lzw.h"

#include <gtest/gtest.h>

#include "codecs/raster/gif/gif.h"
#include "codecs/raster/tiff/tiff.h"
#include "platform/exceptions.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes Decode(LzwDecoder decoder, size_t step) {
  Bytes all;
  for (ConstByteSpan part; !(part = decoder.Next(step)).empty();) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

Bytes Encode(ConstByteSpan data, LzwDialect dialect = {}) {
  TMemoryStream stream;
  LzwEncoder encoder(stream, dialect);
  // A third of one byte is 0, so short data also tries an empty first Write. With {7, 7, 7, 8} the
  // cut falls inside the run of sevens.
  encoder.Write(data.first(data.size() / 3));
  encoder.Write(data.subspan(data.size() / 3));
  encoder.Finish();
  return stream.Release();
}

// Nine bits hold codes up to 511, which suits streams this short; a long one would have to widen
// its codes. The last byte is filled up, so three codes, or 27 bits, take 4 bytes.
Bytes NineBitCodes(std::initializer_list<uint32_t> codes) {
  BitWriter bits;
  for (const uint32_t code : codes) bits.Write(code, 9);
  bits.AlignToByte();
  const ByteSpan bytes = bits.TakeBytes();
  return {bytes.begin(), bytes.end()};
}

TEST(Lzw, ReadsLibtiffsStripInStepsOfAnySize) {
  const Bytes strip = ReadFileBytes(FixturePath("strips/lzw"));
  const Bytes pixels = ReadFileBytes(FixturePath("strips/noise"));
  for (const size_t step : {7, 300, 200'000}) {
    EXPECT_TRUE(Decode(TIFFLZWDecode(strip), step) == pixels) << step;
  }
}

TEST(Lzw, WritesTheCodesOfEachDialect) {
  EXPECT_EQ(Encode(Bytes{7}), NineBitCodes({256, 7, 257}));
  // 258 stands for 7, 7, an entry that the decoder is still completing when the code arrives.
  EXPECT_EQ(Encode(Bytes{7, 7, 7, 8}), NineBitCodes({256, 7, 258, 8, 257}));
  // Clear, 1, 6 and 2 in three bits, and End in four.
  EXPECT_EQ(Encode(Bytes{1, 1, 1, 2}, {2, false}), (Bytes{0b10'001'100, 0b0101'010'1}));
}

TEST(Lzw, DataComesBackWhereverTheCodesWidenOrTheTableFills) {
  Bytes noise = ReadFileBytes(FixturePath("strips/noise"));
  // The smallest alphabet has to come last, because the mask changes noise in place: 256 - 1 keeps
  // a whole byte, 4 - 1 just two bits.
  for (const LzwDialect dialect : {LzwDialect{8, true}, {8, false}, {2, false}}) {
    for (uint8_t& byte : noise) byte &= dialect.ClearCode() - 1;
    std::vector<size_t> sizes = {0, noise.size()};
    // With 8-bit values new entries start at 258, so 254 of them exhaust nine bits. Noise adds
    // about one per byte, and these sizes thus end near the first widening.
    for (size_t size = 250; size < 262; ++size) sizes.push_back(size);
    for (const size_t size : sizes) {
      const Bytes data(noise.begin(), noise.begin() + size);
      EXPECT_TRUE(Decode({Encode(data, dialect), dialect}, 100) == data) << size;
    }
  }
}

TEST(Lzw, StopsAtTheEndAndFailsAtCodesWithoutMeaning) {
  // End stops the reading before the 1 behind it. In the next check there is no End, and running
  // out of data serves as well.
  EXPECT_EQ(Decode(TIFFLZWDecode(NineBitCodes({256, 257, 1})), 4), Bytes{});
  EXPECT_EQ(Decode(TIFFLZWDecode(NineBitCodes({256, 1, 2})), 4), (Bytes{1, 2}));

  // After 1 and 2 the table ends at 258, and 259 is the one code that may arrive before its entry
  // is complete, so 260 means nothing. The two good bytes are still handed out before the failure.
  const Bytes beyondTable = NineBitCodes({256, 1, 2, 260});
  LzwDecoder decoder = TIFFLZWDecode(beyondTable);
  EXPECT_EQ(decoder.Next(2).size(), 2u);
  EXPECT_THROW(decoder.Next(2), EBadData);

  // Zeros are codes for single bytes that go on with a full table, each dialect widening them from
  // 9 to 12 bits so that 9000 bytes hold 6234 of them.
  const Bytes zeros(9000);
  // The 72000 bits hold 254 codes of 9 bits, 512 of 10, 1024 of 11 and 4444 of 12. The other
  // dialect widens one code later, with 255 and 4443, and reaches the same sum.
  EXPECT_EQ(Decode(TIFFLZWDecode(zeros), 100), Bytes(6234, 0));
  EXPECT_EQ(Decode({zeros, {8, false}}, 100), Bytes(6234, 0));
}

// Up to a full table, on with it, and after a Clear, as independent decoders read them.
TEST(Lzw, ReadsCodesUpToTheEndOfTheTableAndBeyond) {
  const auto readTiff = [](TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                           TKvProgressRecord& progress, bool paramsOnly) {
    DecodeTIFF(stream, bitmap, params, progress, paramsOnly);
  };
  int count = 0;
  for (const auto& item : std::filesystem::directory_iterator(FixturePath("lzw"))) {
    const std::filesystem::path& path = item.path();
    if (path.extension() == ".pam") continue;
    SCOPED_TRACE(path.filename().string());
    const Decoder decoder = path.extension() == ".gif" ? Decoder{DecodeGIF} : Decoder{readTiff};
    const TKvBitmap expected = ReadNetpbm(std::filesystem::path(path).replace_extension(".pam"));
    EXPECT_TRUE(ReadsAs(decoder, ReadFileBytes(path), expected));
    ++count;
  }
  // The count keeps the test from passing on an empty or incomplete directory, and has to change
  // when a fixture is added.
  EXPECT_EQ(count, 38);
}

}  // namespace
}  // namespace kovra
