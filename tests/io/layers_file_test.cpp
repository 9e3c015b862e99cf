/*
 * Builds layers files in memory, loads them through a TImageHolder and compares the layers with
 * the pictures and settings they were made from. Good files must come back whole in versions 1 to
 * 7, while damaged or greedy ones must leave Aborting set, where a load reports its failure.
 * Pictures go in as PNG data through Png or as raw records through DeflatedRaw, and the format
 * number given to LayersFile has to match. The last tests cover how the format is told from its
 * relatives and what a host receives.
 */
#include "io/layers_file.h"

#include <chrono>

#include "codecs/lib/png/png.h"
#include "codecs/lib/zlib_streams.h"
#include "io/detection.h"
#include "model/byte_writer.h"
#include "model/signatures.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/host.h"
#include "support/layers.h"
#include "support/layers_file.h"
#include "support/paths.h"

namespace kovra {
namespace {

constexpr int kRaw = kRawLayerImages;
constexpr int kPng = static_cast<int>(iifPNG);
constexpr size_t kCountOffset = 21;

// A raw record of 1 x 1 followed by 64 MB of zeros, which deflate to 64 KB.
Bytes DeflatedRawBomb() {
  // The four bytes skipped are the size in front of the deflated data. The return statement puts a
  // new one there for the longer stream.
  const Bytes record = [] {
    const Bytes one = DeflatedRaw(TestPicture({1, 1}));
    return InflateBuffer(ConstByteSpan(one).subspan(4));
  }();
  Bytes inflated = record;
  inflated.resize(record.size() + (64 << 20));
  TMemoryStream deflated;
  // The compressor is a temporary, destroyed at the end of this statement, so nothing is still
  // writing when Size and Memory are read below.
  TZCompressionStream(deflated, ZCompressionLevel::kDefault).WriteBuffer(inflated);
  return ByteWriter().U32(deflated.Size()).Append(deflated.Memory()).Release();
}

Bytes Png(const TKvBitmap& picture) {
  return Encoded(EncodePNG, picture, WithSamples(8, picture.GetChannelCount())).file;
}

TKvImageFormat Detected(ConstByteSpan file) {
  TKvMemStream stream(file);
  return DetectStreamFormat(stream);
}

TEST(LayersFile, LoadsTheFieldsOfEveryVersion) {
  const TKvBitmap ground = TestPicture({9, 7});
  const TKvBitmap gray = TestPicture({4, 3}, kv8g);
  const LayerSettings upper{.Name = "Upper",
                            .UserData = {1, 2, 3},
                            .PosX = -2,
                            .Height = 6,
                            .Transparency = 99,
                            .BlendOperation = TKvBlendOperation::kScreen,
                            .IsMask = true,
                            .ResampleFilter = rfBell,
                            .MagnifyRate = 1.5,
                            .Selectable = false,
                            .DimOutsideWhenCurrent = true};
  int finished = 0;
  TImageHolder holder;
  holder.SetOnFinishWork([&](void*) { ++finished; });
  for (int version = 1; version <= 7; ++version) {
    // Both are plain functions of one signature, so the loop holds a pointer, and comparing it
    // with Png picks the format number that fits the data.
    for (const auto store : {Png, DeflatedRaw}) {
      SCOPED_TRACE(version);
      // The holder is reused for all 14 loads, so the count starts again, and OnFinishWork must
      // come exactly once in each.
      finished = 0;
      holder.GetIO().LoadFromBuffer(
          LayersFile(version, store == Png ? kPng : kRaw, {{store(ground)}, {store(gray), upper}}));
      ASSERT_FALSE(holder.GetIO().Aborting);
      ASSERT_EQ(holder.LayerCount(), 2);
      EXPECT_EQ(finished, 1);
      EXPECT_EQ(holder.GetIO().Params.FileType, iifLYR);
      EXPECT_EQ(holder.GetIO().Params.Width, 9);
      EXPECT_FALSE(holder.GetIO().NativePixelFormat());
      EXPECT_TRUE(SameColors(holder.GetLayer(0).Bitmap, ground));

      const TKvLayer& layer = holder.GetLayer(1);
      EXPECT_TRUE(SameColors(layer.Bitmap, gray));
      EXPECT_EQ(layer.Position(), (Point{-2, 0}));
      // The file sets a height of 6 and no width, so the width stays the bitmap's own 4.
      EXPECT_EQ(layer.ShownSize(), (Size{4, 6}));
      EXPECT_EQ(layer.Transparency, 99);
      EXPECT_EQ(layer.BlendOperation, upper.BlendOperation);
      EXPECT_EQ(layer.MagnifyRate, 1.5);
      // One comparison covers five fields: from version 3 on all must match, while in versions 1
      // and 2 it is enough that one of them does not.
      EXPECT_EQ(layer.Name == upper.Name && layer.UserData == upper.UserData && layer.IsMask &&
                    layer.ResampleFilter == rfBell && layer.Bitmap.GetPixelFormat() == kv8g,
                version >= 3);
      // The layer is written with Selectable false. Versions 1 to 3 must give true instead, the
      // value of a layer whose file does not say.
      EXPECT_EQ(layer.Selectable, version < 4);
      EXPECT_EQ(layer.DimOutsideWhenCurrent, version >= 6);
    }
  }
}

TEST(LayersFile, FailsWhenItIsDamagedOrHostile) {
  const Bytes png = Png(TestPicture({9, 7}));
  const Bytes column = Png(FilledBitmap({1, 60'000}, clWhite));
  const Bytes good = LayersFile(6, kPng, {{png}});
  // Works on a fresh copy of the good file, so that each case has just one damaged field.
  const auto changed = [&](size_t offset, uint32_t value) {
    Bytes file = good;
    Store<uint32_t>(&file[offset], value);
    return file;
  };
  // With a single layer the image ends the file, and the position field starts eight bytes before
  // it. For a PNG of 500 bytes in a file of 600, that is offset 92.
  const size_t positionField = good.size() - png.size() - 8;
  // Position 0 is the start of the file, so the layer's image is the layers file itself. Reading
  // it by its declared type, or by detection for iifUnknown, would recurse without end if nothing
  // stopped it. The offset taken from the good file holds here too, as only the format number
  // differs.
  const auto containingItself = [&](int format) {
    Bytes file = LayersFile(6, format, {{png}});
    Store<uint32_t>(&file[positionField], 0);
    return file;
  };
  // The last case is small both as stored and as shown, but widening the column before shortening
  // it would pass through 900,000 x 60,000, or 54 billion pixels. The two before it ask for a huge
  // extent by position and by size.
  const Bytes kFiles[] = {changed(0, 0),
                          changed(kCountOffset, 0),
                          changed(kCountOffset, INT32_MAX),
                          changed(positionField + 4, 1),
                          LayersFile(0, kPng, {{png}}),
                          LayersFile(6, kRaw, {{png}}),
                          LayersFile(6, 99, {{png}}),
                          LayersFile(6, kPng, {{Bytes(40)}, {png}}),
                          containingItself(static_cast<int>(iifLYR)),
                          containingItself(static_cast<int>(iifUnknown)),
                          LayersFile(6, kPng, {{png}, {png, {.PosX = 90000, .PosY = 90000}}}),
                          LayersFile(6, kPng, {{png, {.Width = INT32_MAX, .Height = INT32_MAX}}}),
                          LayersFile(6, kPng, {{column, {.Width = 900'000, .Height = 1}}})};
  for (const Bytes& file : kFiles) {
    TImageHolder holder;
    holder.GetIO().LoadFromBuffer(file, iifLYR);
    // The reference is to an element of the array, so the subtraction gives the index of the
    // failing case.
    EXPECT_TRUE(holder.GetIO().Aborting) << &file - kFiles;
  }
}

// A small PNG of 2000 x 2000 that many layers show, and files that declare far more work and memory
// than they hold. Each fails before any layer is decoded, and also through the engine alone.
TEST(LayersFile, WeighsAllItsLayersBeforeTheFirstIsDecoded) {
  // At three bytes a pixel this picture takes 12 MB once decoded, so 300 layers of it would take
  // 3.6 GB, though the file stores the image once.
  const Bytes plain = Png(FilledBitmap({2000, 2000}, clWhite));
  const Bytes tiny = Png(TestPicture({1, 1}));
  const struct {
    const char* name;
    Bytes file;
  } kHostile[] = {
      {"300 large layers of one image", LayersFileSharingImage(1, kPng, plain, 300)},
      {"a small layer shown very large",
       LayersFileSharingImage(1, kPng, tiny, 2, {.Width = 60'000, .Height = 60'000})},
      {"a layer placed far away",
       LayersFile(1, kPng, {{tiny}, {tiny, {.PosX = 50'000, .PosY = 50'000}}})},
      {"millions of rows in the temporary file",
       LayersFileSharingImage(1, static_cast<int>(iifBMP), TallRunLengthBmp(), 1)},
  };
  for (const auto& [name, file] : kHostile) {
    TImageHolder holder;
    const auto start = std::chrono::steady_clock::now();
    holder.GetIO().LoadFromBuffer(file, iifLYR);
    EXPECT_TRUE(holder.GetIO().Aborting) << name;
    // The time limit is what shows that the sizes are weighed first: decoding the layers and then
    // failing would also set Aborting, but later.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << name;
    // The first three files declare 300, 2 and 2 layers, so a count of one shows that theirs were
    // not added to the holder.
    EXPECT_EQ(holder.LayerCount(), 1) << name;
  }

  // The picture and seven more of its size fit. Of a record, what no record could hold is not read.
  TImageHolder holder;
  const Bytes trailed = LayersFile(1, kRaw, {{DeflatedRawBomb()}});
  const auto start = std::chrono::steady_clock::now();
  holder.GetIO().LoadFromBuffer(trailed, iifLYR);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(SameColors(holder.GetLayer(0).Bitmap, TestPicture({1, 1})));
  // The same holder loads again, and its layers are replaced. Eight layers at 12 MB each come to
  // 96 MB, which must still be accepted.
  holder.GetIO().LoadFromBuffer(LayersFileSharingImage(1, kPng, plain, 8), iifLYR);
  ASSERT_FALSE(holder.GetIO().Aborting);
  EXPECT_EQ(holder.LayerCount(), 8);
  EXPECT_TRUE(SameColors(holder.GetLayer(7).Bitmap, FilledBitmap({2000, 2000}, clWhite)));
}

TEST(LayersFile, IsToldFromFilesWithObjectsWhichDoNotLoad) {
  const Bytes layers = LayersFile(6, kPng, {{Png(TestPicture({2, 2}))}});
  const auto objects = [](char version) {
    return ByteWriter().Text(kVectorObjectsSignature).U8(version).Release();
  };
  // The leading number gives the place of the objects, counted from the start of the file, so its
  // own four bytes are included: 4 + layers.size() is exact. With 99 added it no longer leads to
  // the signature, and the file must not be taken for iifALL.
  const auto both = [&](size_t offset) {
    return ByteWriter().U32(offset).Append(layers).Append(objects('1')).Release();
  };
  // The version is a character, and 'N' is accepted while 'O', the next one, is not.
  EXPECT_EQ(Detected(objects('N')), iifKVV);
  EXPECT_EQ(Detected(objects('O')), iifUnknown);
  EXPECT_EQ(Detected(both(4 + layers.size())), iifALL);
  EXPECT_EQ(Detected(both(4 + layers.size() + 99)), iifUnknown);

  const auto path = ScratchPath(std::string("objects.") + kVectorObjectsExtension);
  WriteFileBytes(path, objects('1'));
  TImageHolder holder;
  holder.GetIO().LoadFromFile(WideName(path));
  EXPECT_TRUE(holder.GetIO().Aborting);
  // The type is still reported after the failed load, so a caller can tell a known format that
  // does not load from an unknown one.
  EXPECT_EQ(holder.GetIO().Params.FileType, iifKVV);
}

TEST(LayersFile, GivesAHostItsTopLayerInAnyPixelFormat) {
  for (const TKvPixelFormat format : {kv1g, kv16g, kv24RGB, kvCMYK, kv32RGB}) {
    const TKvBitmap top = TestPicture({5, 4}, format);
    const auto path = ScratchPath("two.lyr");
    // The lower layer has another size, 9 x 7 against 5 x 4, so a host given the wrong layer or a
    // merged picture would fail the comparison.
    WriteFileBytes(path,
                   LayersFile(6, kRaw, {{DeflatedRaw(TestPicture({9, 7}))}, {DeflatedRaw(top)}}));
    EXPECT_TRUE(SameColors(HostRead(path), top));
  }
}

}  // namespace
}  // namespace kovra
