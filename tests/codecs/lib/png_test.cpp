/*
 * Runs the PNG codec on fixtures, on files altered byte by byte and on its own output. Fixtures
 * pair a .png with a .ppm of the same name that holds the expected colours, and with an "-alpha"
 * picture where transparency is expected. Decoded and Encoded run the codec and keep the bitmap or
 * file, the parameters and whether it aborted, which the checks then compare. Chunk and Deflated
 * build text chunks by hand for the case that tests the limit on text.
 */
#include "codecs/lib/png/png.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <chrono>
#include <optional>

#include "model/byte_writer.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::ElementsAre;
using namespace std::literals;

Bytes Fixture(const std::string& name) {
  return ReadFileBytes(FixturePath("png/" + name + ".png"));
}
TKvBitmap Reference(const std::string& name) {
  return ReadNetpbm(FixturePath("png/" + name + ".ppm"));
}

TEST(Png, ReadsPngSuiteAsNetpbmDoes) {
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath("png"))) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const Decoded read(DecodePNG, Fixture(name));
    const int depth = read.params.BitsPerSample;
    // Bringing 16 bits down to 8 can round either way, so a difference of one level is allowed
    // there and nowhere else.
    const int tolerance = depth == 16 ? 1 : 0;
    EXPECT_TRUE(ReadsAs(DecodePNG, Fixture(name), Reference(name), tolerance));

    // A single transparent gray or colour of 8 bits or more gives no alpha, nor does a 1-bit file.
    TKvBitmap expected = Reference(name);
    // A depth of 2 or 4 counts as indexed even without a colour map, and at 8 bits the map
    // decides. Two or four samples per pixel mean that the file has a real alpha channel.
    const bool indexed = depth > 1 && (depth < 8 || read.params.ColorMapCount() > 0);
    if (read.params.SamplesPerPixel % 2 == 0 || indexed)
      expected.AttachAlphaChannel(Reference(name + "-alpha").ConvertedCopy(kv8g));
    EXPECT_TRUE(SameAlpha(read.bitmap, expected, tolerance));
  }
}

TEST(Png, ChoosesThePixelFormat) {
  // In PngSuite names the digit and letter give the colour type and the last two digits the depth:
  // basn3p04 is a palette of 4 bits. Only 16-bit gray differs between the two native columns.
  const struct {
    const char* name;
    TKvPixelFormat usual, native, inPlatformBitmap;
  } cases[] = {{"basn0g01", kv1g, kv1g, kv1g},          {"basn3p01", kv24RGB, kv24RGB, kv24RGB},
               {"basn3p04", kv24RGB, kv24RGB, kv24RGB}, {"basn3p08", kv24RGB, kv8p, kv8p},
               {"basn0g08", kv24RGB, kv8g, kv8g},       {"basn0g16", kv24RGB, kv16g, kv24RGB},
               {"basn2c16", kv24RGB, kv24RGB, kv24RGB}};
  for (const auto& c : cases) {
    const auto format = [&](const DecodeOptions& options) {
      return Decoded(DecodePNG, Fixture(c.name), options).bitmap.GetPixelFormat();
    };
    EXPECT_EQ(format({}), c.usual) << c.name;
    EXPECT_EQ(format({kvMemory, true}), c.native) << c.name;
    EXPECT_EQ(format({kvTBitmap, true}), c.inPlatformBitmap) << c.name;
  }
}

TEST(Png, DescribesAFileWithoutReadingItsPixels) {
  const Decoded read(DecodePNG, Fixture("described"), {.paramsOnly = true});
  EXPECT_TRUE(read.bitmap.IsEmpty());
  EXPECT_EQ((Size{read.params.Width, read.params.Height}), (Size{61, 47}));
  EXPECT_EQ((Size{read.params.DpiX, read.params.DpiY}), (Size{203, 600}));
  EXPECT_EQ(read.params.PngBackground, MakeRGBPixel(0x10, 0x20, 0x30));
  EXPECT_THAT(read.params.PngTextKeys, ElementsAre("Title", "Author"));
  EXPECT_THAT(read.params.PngTextValues, ElementsAre("A label", "Nobody"));

  const Decoded deep(DecodePNG, Fixture("ftbwn0g16"), {.paramsOnly = true});
  EXPECT_EQ(deep.params.PngBackground, kWhite);
  EXPECT_EQ(deep.params.DpiX, 300);
  EXPECT_TRUE(Decoded(DecodePNG, Fixture("ibasn0g08"), {.paramsOnly = true}).params.PngInterlaced);
}

TEST(Png, IsDetectedByTheStartOfItsSignature) {
  // Only four of the signature's eight bytes follow the x, so detection has to settle for those.
  // The hex escape ends before the P, which is no hex digit.
  TKvMemStream stream(AsBytes("x\x89PNG"));
  EXPECT_FALSE(DetectPNG(stream));
  stream.SetPosition(1);
  EXPECT_TRUE(DetectPNG(stream));
  // Detection starts at the current position and has to put it back, since decoding starts from
  // there.
  EXPECT_EQ(stream.Position(), 1);
}

TEST(Png, GivesTheRowsThatACutFileHas) {
  const Bytes file = Fixture("described");
  const Decoded half(DecodePNG, std::span(file).first(file.size() / 2));
  // Missing data is no reason to abort: row 10 has arrived with half of the file, and row 46, the
  // last, stays black.
  ASSERT_FALSE(half.aborted);
  EXPECT_EQ(half.bitmap.GetPixel24(30, 10), Reference("described").GetPixel24(30, 10));
  EXPECT_EQ(half.bitmap.GetPixel24(30, 46), kBlack);

  for (const char* name : {"basn0g01", "iftbbn3p08", "ibasn6a08"})
    EXPECT_TRUE(SurvivesTruncation(DecodePNG, Fixture(name))) << name;
}

TEST(Png, RefusesDamagedDataAndImpossibleSizes) {
  Bytes damaged = Fixture("described");
  // One flipped bit leaves the length as it was, so the decoder meets wrong data instead of an
  // early end, and this does abort.
  damaged[damaged.size() / 2] ^= 1;
  EXPECT_TRUE(Decoded(DecodePNG, damaged).aborted);

  Bytes huge = Fixture("basn2c08");
  // Width and height are at 16 and 20, after the signature, the chunk length and the type. At
  // three bytes a pixel, 30000 by 20000 would take 1.8 GB.
  Store<uint32_t>(&huge[16], 30000, ByteOrder::kBig);
  Store<uint32_t>(&huge[20], 20000, ByteOrder::kBig);
  // The checksum covers the type and the 13 header bytes, 17 from offset 12. Without a new one the
  // file would be refused for its checksum, and its size would not be put to the test.
  Store<uint32_t>(&huge[29], crc32(0, &huge[12], 17), ByteOrder::kBig);
  const Decoded read(DecodePNG, huge);
  EXPECT_EQ(read.params.Width, 30000);
  EXPECT_TRUE(read.aborted && read.bitmap.IsEmpty());
}

TEST(Png, TakesAnyWidthAndAnyAmountOfCompression) {
  // The first size has rows of 137,500 bytes, the second 8 MB of rows in a picture that nothing
  // was drawn in.
  for (const Size size : {Size{1'100'000, 2}, Size{8000, 8000}}) {
    const Encoded written(EncodePNG, TKvBitmap(size, kv1g), WithSamples(1, 1));
    const Decoded read(DecodePNG, written.file);
    EXPECT_FALSE(read.aborted);
    EXPECT_EQ(read.bitmap.GetSize(), size);
  }
}

TEST(Png, KeepsAllSixteenBitsOfGray) {
  TKvBitmap gray({1, 1}, kv16g);
  gray.SetPixel16(0, 0, 0x1234);
  const Encoded written(EncodePNG, gray, WithSamples(16, 1));
  // Native is needed because 16-bit gray otherwise arrives as 24-bit colour. A lost low byte or
  // swapped bytes would change 0x1234.
  EXPECT_EQ(Decoded(DecodePNG, written.file, {.native = true}).bitmap.GetPixel16(0, 0), 0x1234);
}

// One colour is black or white in every format of one bit, whose readers may pass over a palette.
TEST(Png, KeepsTwoColorsInOneBitAndMakesOneBlackOrWhite) {
  TKvBitmap picture({9, 3}, kv24RGB);
  // The corners are inclusive, so 8 paints the whole width of 9 in one colour. The second round
  // paints columns 0 to 4 over that and leaves two colours, so the order matters.
  for (const int right : {8, 4}) {
    picture.FillRect(0, 0, right, 2, right == 8 ? 0x20F0F0 : 0x8000C0);
    TKvBitmap expected = picture.ConvertedCopy(kv24RGB);
    if (right == 8) expected.Fill(clWhite);
    const Decoded read(DecodePNG, Encoded(EncodePNG, picture, WithSamples(1, 1)).file);
    EXPECT_EQ(read.params.BitsPerSample, 1);
    EXPECT_TRUE(SameColors(read.bitmap, expected));
  }
}

TEST(Png, WritesTextsBackgroundAndResolution) {
  const Encoded written(EncodePNG, TestPicture({3, 2}), [](TIOParamsVals& params) {
    WithSamples(4, 1)(params);
    // Only the first pair can be kept: the second keyword is blank and the third has no value.
    params.PngTextKeys = {"Title", " ", "Unpaired"};
    params.PngTextValues = {"A label", "Without a keyword"};
    params.PngBackground = MakeRGBPixel(1, 2, 3);
    params.SetDpi(203, 600);
  });
  // Four bits were asked for; the encoder reports the depth that it really used in the caller's
  // parameters.
  EXPECT_EQ(written.params.BitsPerSample, 8);
  const Decoded read(DecodePNG, written.file,
                     {.setUp = [](TIOParamsVals& params) { params.PngBackground = kWhite; }});
  EXPECT_THAT(read.params.PngTextValues, ElementsAre("A label"));
  EXPECT_EQ(read.params.PngBackground, kBlack) << "the nearest entry";
  // PNG stores whole pixels per metre: 203 dpi becomes 7992, which is 202.997 dpi on return, so
  // the reader has to round.
  EXPECT_EQ((Size{read.params.DpiX, read.params.DpiY}), (Size{203, 600}));
}

// Appends one PNG chunk: length of the data, type, data, checksum. The checksum takes in the type
// but not the length, and the writer must be big-endian.
ByteWriter& Chunk(ByteWriter& file, std::string_view type, std::string_view data) {
  const std::string checked = std::string(type) + std::string(data);
  const auto bytes = reinterpret_cast<const Bytef*>(checked.data());
  return file.U32(data.size()).Text(checked).U32(crc32(0, bytes, checked.size()));
}

std::string Deflated(const std::string& text) {
  // On entry size is the capacity, and compress replaces it with the length used, to which the
  // result is then cut.
  uLongf size = compressBound(text.size());
  std::string deflated(size, '\0');
  compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
           reinterpret_cast<const Bytef*>(text.data()), text.size());
  return deflated.substr(0, size);
}

// A title and a description, and then a hundred chunks of 7.9 MB of text each in a file of 800 KB:
// the text up to the limit is kept, and the rest costs neither time nor memory.
TEST(Png, KeepsTextUpToItsLimit) {
  const Bytes image = Encoded(EncodePNG, TKvBitmap({1, 1}, kv1g), WithSamples(1, 1)).file;
  // Signature, then the length, type and checksum of the first chunk, then its 13 bytes of data.
  // The texts go in at 33, right behind the header.
  constexpr size_t kHeaderEnd = 8 + 12 + 13;
  const std::string description(1'000'000, 'd');
  ByteWriter file(ByteOrder::kBig);
  file.Append(std::span(image).first(kHeaderEnd));
  Chunk(file, "tEXt", "Title\0A label"sv);
  // The first zero ends the keyword and the second is the compression method. The s suffix keeps
  // both, where a plain literal would end at the first.
  Chunk(file, "zTXt", "Description\0\0"s + Deflated(description));
  const std::string bomb = "Comment\0\0"s + Deflated(std::string(7'900'000, 'c'));
  for (int i = 0; i < 100; ++i) Chunk(file, "zTXt", bomb);
  file.Append(std::span(image).subspan(kHeaderEnd));

  // The optional lets decoding happen inside the measured call while its result lives on for the
  // checks.
  std::optional<Decoded> read;
  const auto start = std::chrono::steady_clock::now();
  const int64_t memory = MemoryRise([&] { read.emplace(DecodePNG, file.Data()); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // 16 MiB has room for the description and one inflated comment, but not for the 790 MB of all
  // hundred.
  EXPECT_LT(memory, 16 << 20);
  EXPECT_FALSE(read->aborted);
  EXPECT_EQ(read->bitmap.GetSize(), (Size{1, 1}));
  EXPECT_THAT(read->params.PngTextKeys, ElementsAre("Title", "Description"));
  EXPECT_THAT(read->params.PngTextValues, ElementsAre("A label", description));
}

TEST(Png, StoresEveryPixelFormat) { EXPECT_TRUE(StoresEveryPixelFormat(EncodePNG, DecodePNG)); }

TEST(Png, AbortsWhenItCannotOrMustNotGoOn) {
  EXPECT_TRUE(AbortsOnFullDisk(EncodePNG, TestPicture({9, 5})));
  EXPECT_TRUE(StopsWhenAsked(EncodePNG, DecodePNG));
  EXPECT_TRUE(Encoded(EncodePNG, TKvBitmap()).aborted);
}

}  // namespace
}  // namespace kovra
