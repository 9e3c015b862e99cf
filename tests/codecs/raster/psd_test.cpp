/*
 * Tests the PSD decoder and encoder without outside tools. Fixtures are compared with netpbm
 * pictures of the same content, and pictures made here go through the encoder and back. Layers
 * need a TImageHolder, which saves to memory and loads again through its GetIO() engine, while
 * flat images go straight through the two codec functions. Small files built byte by byte cover
 * headers and resources that the fixtures do not have, and the last test goes through the
 * failures.
 */
#include "codecs/raster/psd/psd.h"

#include "model/byte_writer.h"
#include "model/encoders.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/layers.h"
#include "support/paths.h"

namespace kovra {
namespace {

// Where TinyFile puts these big-endian fields: 4 bytes of signature, 2 of version and 6 of zeros
// come before the channel count. The height has 32 bits and the other three have 16.
constexpr size_t kChannelsOffset = 12;
constexpr size_t kHeightOffset = 14;
constexpr size_t kBitsOffset = 22;
constexpr size_t kModeOffset = 24;

void Decode(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params, TKvProgressRecord& progress,
            bool paramsOnly) {
  // The option lets a file with a single layer give that layer's alpha, on which the test of an
  // only layer rests.
  DecodePSD(stream, bitmap, params, progress, paramsOnly, {.AlphaOfOnlyLayer = true});
}

void Encode(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
            TKvProgressRecord& progress) {
  EncodePSD(stream, bitmap, params, progress);
}

Bytes Fixture(const std::string& name) {
  return ReadFileBytes(FixturePath("psd/" + name + ".psd"));
}
TKvBitmap Pixels(const std::string& name) { return ReadNetpbm(FixturePath("psd/" + name)); }

void LoadLayers(TImageHolder& holder, ConstByteSpan file) {
  // The flag must be set before the load, and it stays set in this holder for later ones.
  holder.GetIO().Params.PsdLoadLayers = true;
  holder.GetIO().LoadFromBuffer(file);
}

Bytes Saved(TImageHolder& holder) {
  TMemoryStream file;
  holder.GetIO().SaveToStreamPSD(file);
  EXPECT_FALSE(holder.GetIO().Aborting);
  return file.Release();
}

// One row of raw bytes in one channel.
Bytes TinyFile(int mode, ConstByteSpan colorData, ConstByteSpan resources, const Bytes& row) {
  // The width is the length of the row. Colour data and resources follow the 26-byte header, each
  // behind its 32-bit length; then come an empty layer section, a compression code of 0 for raw
  // data, and the row itself. A test that patches the compression code finds it just before the
  // row.
  ByteWriter file(ByteOrder::kBig);
  file.Text("8BPS").U16(1).Zeros(6).U16(1).U32(1).U32(row.size()).U16(8).U16(mode);
  file.U32(colorData.size()).Append(colorData).U32(resources.size()).Append(resources);
  return file.U32(0).U16(0).Append(row).Release();
}

TEST(Psd, ReadsEveryModeAndDepth) {
  const struct {
    const char* name;
    const char* pixels;
    TKvPixelFormat native;
    // Lab gets 30 because its colours pass through a conversion that shifts some of them widely;
    // the mean difference below still has to stay under 3.
    int tolerance;
  } kCases[] = {{"bitmap", "bitmap.ppm", kv1g, 0},     {"indexed", "indexed.ppm", kv8p, 0},
                {"gray8", "gray.pgm", kv8g, 0},        {"gray16", "gray.pgm", kv16g, 0},
                {"rgb8", "color.ppm", kv24RGB, 0},     {"rgb16", "color.ppm", kvRGB48, 0},
                {"cmyk8", "color.ppm", kvCMYK, 2},     {"cmyk16", "color.ppm", kvCMYK, 2},
                {"lab8", "color.ppm", kvCIELab, 30},   {"lab16", "color.ppm", kvCIELab, 30},
                {"alpha8", "alpha.pam", kv24RGB, 0},   {"alpha16", "alpha.pam", kvRGB48, 0},
                {"layers8", "indexed.ppm", kv24RGB, 0}};
  for (const auto& c : kCases) {
    const TKvBitmap expected = Pixels(c.pixels);
    for (const std::string coding : {"-RLE", "-None"}) {
      SCOPED_TRACE(c.name + coding);
      const Bytes file = Fixture(c.name + coding);
      EXPECT_TRUE(ReadsAs(Decode, file, expected, c.tolerance));
      // The native read keeps the file's own layout, so an indexed file gives kv8p and a 16-bit
      // one 16-bit samples.
      const Decoded native(Decode, file, {.native = true});
      EXPECT_EQ(native.bitmap.GetPixelFormat(), c.native);
      EXPECT_LT(MeanDifference(native.bitmap, expected), 3);
      // With this location the bitmap is confined to two formats: bilevel files stay kv1g, and the
      // other modes and depths become kv24RGB.
      const Decoded plain(Decode, file, {.location = kvTBitmap});
      EXPECT_EQ(plain.bitmap.GetPixelFormat(), c.native == kv1g ? kv1g : kv24RGB);
      EXPECT_TRUE(SameAlpha(plain.bitmap, expected));
    }
  }
}

TEST(Psd, ReadsLayersIntoAHolder) {
  for (const char* name : {"layers8-RLE", "layers8-None", "layers16-RLE", "layers16-None"}) {
    SCOPED_TRACE(name);
    TImageHolder holder;
    LoadLayers(holder, Fixture(name));
    ASSERT_EQ(holder.LayerCount(), 2);
    EXPECT_EQ(holder.GetLayer(0).Name, "Ground");
    EXPECT_TRUE(SameColors(holder.GetLayer(0).Bitmap, Pixels("color.ppm")));
    // This reference is used again after the second load, so appending layers must leave the
    // existing ones where they are in memory.
    const TKvLayer& patch = holder.GetLayer(1);
    EXPECT_EQ(patch.Position(), (Point{7, 9}));
    EXPECT_TRUE(SameColors(patch.Bitmap, Pixels("patch.pam")));

    // Without replacement the two layers of the file join the two that are there, which makes
    // four.
    holder.GetIO().Params.PsdReplaceLayers = false;
    LoadLayers(holder, Fixture(name));
    EXPECT_EQ(holder.LayerCount(), 4);
    EXPECT_TRUE(SameAlpha(patch.Bitmap, Pixels("patch.pam")));
  }
}

TEST(Psd, GivesTheMergedImageWhereLayersHaveNowhereToGo) {
  // A bare TImageIO has no list of layers, so asking for them must neither fail nor leave the
  // bitmap empty.
  TImageIO engine;
  engine.Params.PsdLoadLayers = true;
  engine.LoadFromBuffer(Fixture("layers8-RLE"));
  EXPECT_TRUE(SameColors(*engine.KvBitmap(), Pixels("indexed.ppm")));
}

TEST(Psd, KeepsLayersMasksAndTheirPlaces) {
  for (const TKvPixelFormat format : {kv8g, kv24RGB, kvRGB48, kvCMYK}) {
    SCOPED_TRACE(testing::PrintToString(format));
    TImageHolder source;
    source.SetLegacyBitmap(false);
    TKvBitmap picture = TestPicture({9, 7}, format);
    AddTestAlpha(picture);
    const TKvBitmap mask = TestPicture({5, 4}, kv8g);
    // The picture reaches from (3, 2) to 3 + 9 = 12 across and 2 + 7 = 9 down, and this sets the
    // size of the document.
    PutLayer(source, picture, {.Name = "One", .PosX = 3, .PosY = 2, .Transparency = 200});
    PutLayer(source, mask, {.PosX = 4, .PosY = 1, .Visible = false, .IsMask = true});
    // A layer with several oddities: a bilevel 1 x 1 bitmap shown at 4 x 2, a left edge outside
    // the document, and a name of 300 characters, where a length byte counts no further than 255.
    PutLayer(
        source, FilledBitmap({1, 1}, 1, kv1g),
        {.Name = std::string(300, 'n'), .PosX = -1, .Width = 4, .Height = 2, .Visible = false});
    source.SetBackground(clWhite);
    // An empty layer has no pixels to store, and the count after loading shows none for it.
    source.AddEmptyLayer();
    const Bytes file = Saved(source);
    // Saving may convert and stretch a layer for the file, but must do so on a copy: the source
    // keeps its bilevel bitmap.
    EXPECT_EQ(source.GetLayer(2).Bitmap.GetPixelFormat(), kv1g);
    EXPECT_LT(MeanDifference(Decoded(Decode, file).bitmap, Merged(source)), 1);

    TImageHolder holder;
    LoadLayers(holder, file);
    // A locked layer of the document's full size comes first, then "One", its mask and the
    // stretched layer. The indices are therefore one higher than in the source.
    ASSERT_EQ(holder.LayerCount(), 4);
    EXPECT_TRUE(holder.GetLayer(0).Locked);
    EXPECT_EQ(holder.GetLayer(0).ShownSize(), (Size{12, 9}));
    EXPECT_TRUE(holder.GetLayer(0).Bitmap.AlphaChannel()->IsAllZero());

    const TKvLayer& one = holder.GetLayer(1);
    EXPECT_EQ(std::tuple(one.Name, one.PosX, one.PosY, one.Transparency, one.Visible),
              std::tuple("One", 3, 2, 200, true));
    EXPECT_TRUE(SameColors(one.Bitmap, picture));
    EXPECT_TRUE(SameAlpha(one.Bitmap, picture));
    EXPECT_TRUE(holder.GetLayer(2).IsMask);
    EXPECT_EQ(holder.GetLayer(2).Position(), (Point{4, 1}));
    EXPECT_TRUE(SameColors(holder.GetLayer(2).Bitmap, mask));
    EXPECT_FALSE(holder.GetLayer(3).Visible);
    // The 1 x 1 bitmap comes back at the size at which it was shown, with all eight pixels white.
    EXPECT_TRUE(SameColors(holder.GetLayer(3).Bitmap, FilledBitmap({4, 2}, clWhite)));
  }
}

TEST(Psd, StoresIndexedLayersInThePaletteOfTheMergedImage) {
  TImageHolder source;
  const TKvBitmap left = TestPicture({9, 7}, kv8p);
  // This layer is not indexed, but the document is, so its colours need entries in the shared
  // palette. The two layers have 63 + 35 = 98 pixels, so 256 entries hold their colours without
  // loss.
  const TKvBitmap right = TestPicture({5, 7});
  PutLayer(source, left);
  PutLayer(source, right, {.PosX = 9});

  TImageHolder holder;
  LoadLayers(holder, Saved(source));
  EXPECT_EQ(holder.GetIO().Params.SamplesPerPixel, 1);
  EXPECT_TRUE(SameColors(holder.GetLayer(0).Bitmap, left));
  EXPECT_TRUE(SameColors(holder.GetLayer(1).Bitmap, right));
}

TEST(Psd, IsTransparentAroundItsOnlyLayer) {
  TImageHolder source;
  // The document ends up 1 + 2 = 3 wide and -1 + 2 = 1 high. The layer covers columns 1 and 2 of
  // that row, which leaves column 0 transparent.
  PutLayer(source, TestPicture({2, 2}), {.PosX = 1, .PosY = -1});
  const Decoded read(Decode, Saved(source));
  TKvBitmap expected = FilledBitmap({3, 1}, 0);
  expected.SetAlphaValue(0, 0, 0);
  EXPECT_TRUE(SameAlpha(read.bitmap, expected));
}

TEST(Psd, ReadsAndWritesItsResources) {
  const Decoded theirs(Decode, Fixture("described"), {.paramsOnly = true});
  EXPECT_EQ(std::tuple(theirs.params.Width, theirs.params.DpiX, theirs.params.DpiY),
            std::tuple(61, 203, 102));
  // The profile is handed on to the encoder and its size is read below, so the test cannot go on
  // without one.
  ASSERT_TRUE(theirs.params.InputICC);

  const auto describe = [&](TIOParamsVals& params) {
    // PSD keeps a resolution as a signed 16.16 fixed-point number, whose whole part ends at 32767.
    // The vertical 40000 is cut to that and does not wrap round.
    params.SetDpi(600, 40000);
    params.InputICC = theirs.params.InputICC;
    params.IptcInfo.AddData(2, 5, AsBytes("Label!"));
    params.XmpInfo = "<x/>";
    params.GetExifThumbnail().Assign(TestPicture({16, 8}, kv8g));
  };
  const Bytes file = Encoded(Encode, TestPicture({20, 20}), describe).file;
  // When the thumbnail is requested, it becomes the decoded bitmap in place of the picture. That
  // is why a 16 x 8 image is expected below, with some room for the loss of JPEG.
  const Decoded ours(Decode, file,
                     {.setUp = [](TIOParamsVals& p) { p.SetThumbnailRequested(true); }});
  EXPECT_EQ(std::tuple(ours.params.DpiX, ours.params.DpiY), std::tuple(600, 32767));
  EXPECT_EQ(ours.params.InputICC->Size(), theirs.params.InputICC->Size());
  EXPECT_EQ(ours.params.IptcInfo.Items().back(),
            (IptcDataSet{2, 5, {'L', 'a', 'b', 'e', 'l', '!'}}));
  EXPECT_EQ(ours.params.XmpInfo, "<x/>");
  EXPECT_LT(MeanDifference(ours.bitmap, TestPicture({16, 8}, kv8g)), 10);

  // A CMYK picture is saved without the profile, although describe sets the same one.
  const Decoded inks(Decode, Encoded(Encode, TestPicture({4, 4}, kvCMYK), describe).file);
  EXPECT_FALSE(inks.params.InputICC);
}

// Resources that other programs sign stand before and after those of ExifTool, and tell the reader
// nothing, although their ids are Photoshop's: one of them has the resolution's, at 300 dpi.
TEST(Psd, StepsOverResourcesThatOtherProgramsSign) {
  const Decoded read(Decode, Fixture("foreign"),
                     {.setUp = [](TIOParamsVals& p) { p.SetThumbnailRequested(true); }});
  EXPECT_EQ(std::tuple(read.params.DpiX, read.params.DpiY), std::tuple(72, 72));
  // Exactly one entry means that the signed resource with the real data is read once and the
  // foreign ones add nothing to it.
  EXPECT_EQ(std::ranges::count(read.params.IptcInfo.Items(),
                               IptcDataSet{2, 5, {'L', 'a', 'b', 'e', 'l'}}),
            1);
  EXPECT_NE(read.params.XmpInfo.find(">Foreign<"), std::string::npos);
  EXPECT_TRUE(SameColors(read.bitmap, Pixels("thumbnail.ppm")));
}

// The thumbnail's JPEG data is one row of blocks, and ends within it.
TEST(Psd, ReadsAThumbnailThatEndsEarlyAsTheLibraryDoes) {
  const Decoded read(Decode, Fixture("cut-thumbnail"),
                     {.setUp = [](TIOParamsVals& p) { p.SetThumbnailRequested(true); }});
  // Thumbnail data that ends too soon is no failure: the read goes through, and the expected
  // picture includes what the library puts in place of the missing part.
  ASSERT_FALSE(read.aborted);
  EXPECT_TRUE(SameColors(read.bitmap, Pixels("cut.ppm"), 1));
}

// A resource with a name of odd length and an empty one come before the transparent index.
TEST(Psd, HasATransparentIndexOnlyWhereTheImageHasOne) {
  ByteWriter resources(ByteOrder::kBig);
  // A name and its length byte are padded to an even size, so 2, "ab" and a zero take four bytes.
  // Data is padded too: the size says 1, but two bytes follow. A reader that missed either padding
  // would lose its place before the next signature.
  resources.Text("8BIM").U16(2000).U8(2).Text("ab").U8(0).U32(1).U16(0);
  resources.Text("8BIM").U16(2001).U16(0).U32(0);
  // Resource 1047, which is 0x0417, names index 5 as the transparent one.
  resources.Text("8BIM").U16(1047).U16(0).U32(2).U16(5);
  // Mode 2 needs a palette of 3 x 256 = 768 bytes. Of the two pixels, 4 and 5, the second has the
  // transparent index.
  const Decoded read(Decode, TinyFile(2, Bytes(768), resources.Data(), {4, 5}));
  // Without a resolution resource the value is 96.
  EXPECT_EQ(read.params.DpiX, 96);
  TKvBitmap picture = FilledBitmap({2, 1}, 0, kv8p);
  picture.SetAlphaValue(1, 0, 0);
  EXPECT_TRUE(SameAlpha(read.bitmap, picture));

  const auto hasIndex = [&] {
    return AsText(Encoded(Encode, picture).file).find("8BIM\x04\x17") != std::string_view::npos;
  };
  // Both pixels have index 0, but one is opaque and one transparent, so no single index can stand
  // for transparency.
  EXPECT_FALSE(hasIndex());
  // Now index 255 belongs to the transparent pixel alone and can be written as the transparent
  // one.
  picture.SetPixel8(1, 0, 255);
  EXPECT_TRUE(hasIndex());
  // The opaque pixel takes index 255 as well, and the resource has to go again.
  picture.SetPixel8(0, 0, 255);
  EXPECT_FALSE(hasIndex());
}

TEST(Psd, StoresEveryPixelFormatButFloats) {
  for (const TKvPixelFormat format : kAllPixelFormats) {
    TKvBitmap picture = TestPicture({37, 24}, format);
    if (format != kv1g) AddTestAlpha(picture);
    const Encoded written(Encode, picture);
    ASSERT_EQ(written.aborted, format == kv32f);
    // Floats are refused before the first byte is written, so the failure leaves an empty file.
    ASSERT_EQ(written.file.empty(), format == kv32f);
    if (written.aborted) continue;
    EXPECT_TRUE(ReadsAs(Decode, written.file, picture)) << testing::PrintToString(format);
    EXPECT_TRUE(SameAlpha(Decoded(Decode, written.file).bitmap, picture));
  }
}

TEST(Psd, PacksRunsOfFourOrMore) {
  Bytes packed;
  PackRow(Bytes{1, 1, 1, 2, 3, 7, 7, 7, 7, 7}, packed);
  // The byte 4 announces five literal bytes, and the three equal ones at the start stay among
  // them. 0xFC is -4 as a signed byte and repeats the 7 that follows 1 + 4 = 5 times.
  EXPECT_EQ(packed, (Bytes{4, 1, 1, 1, 2, 3, 0xFC, 7}));
}

TEST(Psd, FailsWhereItCannotGiveThePicture) {
  const Bytes gray = TinyFile(1, {}, {}, {1, 2, 3, 4});
  // Starts from a good gray file each time and overwrites one big-endian 16-bit field, so a
  // failure can come from that field alone.
  const auto changed = [&](size_t offset, uint16_t value) {
    Bytes file = gray;
    Store<uint16_t>(&file[offset], value, ByteOrder::kBig);
    return Decoded(Decode, file).aborted;
  };
  EXPECT_FALSE(changed(kModeOffset, 8));  // Duotone shows as gray.
  // The file has one 8-bit channel and no colour data: too deep for bitmap mode 0, without the
  // palette of mode 2, and two channels short of RGB mode 3.
  for (const int mode : {0, 2, 3, 7, 10}) EXPECT_TRUE(changed(kModeOffset, mode)) << mode;
  EXPECT_TRUE(changed(kBitsOffset, 4));
  EXPECT_TRUE(changed(kChannelsOffset, 0));
  // This replaces the upper half of the 32-bit height, which becomes 0x7FFF0001, over two thousand
  // million rows with data for one.
  EXPECT_TRUE(changed(kHeightOffset, 0x7FFF));
  // The compression code is the two bytes before the four pixels, hence 6 from the end.
  EXPECT_TRUE(changed(gray.size() - 6, 2));  // Deflate.

  // A deflated layer matters only to those who ask for it.
  EXPECT_TRUE(ReadsAs(Decode, Fixture("zip"), Pixels("color.ppm")));
  TImageHolder holder;
  LoadLayers(holder, Fixture("zip"));
  EXPECT_TRUE(holder.GetIO().Aborting);

  EXPECT_TRUE(SurvivesTruncation(Decode, Fixture("alpha8-RLE")));
  EXPECT_TRUE(AbortsOnFullDisk(Encode, TestPicture({9, 7})));
  EXPECT_TRUE(StopsWhenAsked(Encode, Decode));
  // Setting every second pixel leaves no runs to pack, so the row takes its 66000 bytes plus the
  // control bytes, more than the 65535 that a 16-bit row length can state.
  TKvBitmap wide({66000, 1}, kv8g, kvMemory);
  for (int x = 0; x < wide.GetWidth(); x += 2) wide.SetPixel8(x, 0, 1);
  EXPECT_TRUE(Encoded(Encode, wide).aborted);
}

}  // namespace
}  // namespace kovra
