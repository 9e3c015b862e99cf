/*
 * Saves marks to the standard annotation block and loads them back, and also loads blocks that are
 * written by hand or altered after saving. AddMark appends a mark of a given kind, and Loaded
 * reads a block into a fresh set of annotations. Embedded images come back only where the system
 * can allocate a bitmap of its own, so the tests with images probe for that first and expect
 * either the picture or no image at all.
 */
#include "codecs/raster/imaging_annotations.h"

#include <gmock/gmock.h>

#include "model/byte_writer.h"
#include "model/dib_bitmap.h"
#include "platform/system_info.h"
#include "support/images.h"

namespace kovra {
namespace {

using enum ImagingMarkType;

TKvImagingObject& AddMark(TKvImagingAnnot& annotations, ImagingMarkType type) {
  TKvImagingObject& mark = annotations.Objects.emplace_back();
  mark.Attributes[0] = static_cast<uint8_t>(type);
  // The first byte holds the kind and the last an arbitrary 77, so that comparing Attributes shows
  // whether the array survives to its end.
  mark.Attributes.back() = 77;
  return mark;
}

TKvImagingAnnot Loaded(ConstByteSpan block) {
  TKvImagingAnnot annotations;
  LoadFromStandardBuffer(annotations, block);
  return annotations;
}

TEST(ImagingAnnotations, MarksOfEveryKindComeBack) {
  TKvImagingAnnot marks;
  // No marks give an empty buffer, not a block that consists of a header alone.
  EXPECT_TRUE(SaveToStandardBuffer(marks).empty());
  AddMark(marks, kFreehandLine).Points = {{1, 2}, {-3, 4}, {5, 6}};
  AddMark(marks, kNote).Text = "Approved";
  marks.Objects.back().SetFontHeight(-18);
  AddMark(marks, kEmbeddedImage).Image = TestPicture({9, 4});
  // This mark has no points, text or image and must come back from its attributes alone.
  AddMark(marks, ImagingMarkType{6});

  const TKvImagingAnnot loaded = Loaded(SaveToStandardBuffer(marks));
  ASSERT_EQ(loaded.Objects.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.Objects[i].Attributes, marks.Objects[i].Attributes);
    EXPECT_EQ(loaded.Objects[i].Points, marks.Objects[i].Points);
    EXPECT_EQ(loaded.Objects[i].Text, marks.Objects[i].Text);
  }
  const bool systemDraws = TKvDibbitmap().AllocateBits(1, 1, 24);
  ASSERT_EQ(loaded.Objects[2].Image.has_value(), systemDraws);
  if (systemDraws) {
    EXPECT_TRUE(SameColors(*loaded.Objects[2].Image, TestPicture({9, 4})));
  }
}

// Other programs may store an image with its rows from the top down, under a negative height.
TEST(ImagingAnnotations, ReadsAnImageOfRowsFromTheTopDown) {
  constexpr Size kSize = {9, 4};
  // A row takes 9 x 3 = 27 bytes and one of padding.
  constexpr size_t kRowLen = 28;
  TKvImagingAnnot marks;
  AddMark(marks, kEmbeddedImage).Image = TestPicture(kSize);
  Bytes block = SaveToStandardBuffer(marks);
  // The image's header starts with its own size of 40, the width and the height, and these 12
  // bytes locate it in the block. If they were missing, search would return the end and the
  // assertion below would stop the test before it writes out of bounds.
  const Bytes header = ByteWriter().U32(40).U32(kSize.width).U32(kSize.height).Release();
  const auto at = static_cast<size_t>(
      std::search(block.begin(), block.end(), header.begin(), header.end()) - block.begin());
  ASSERT_LT(at, block.size());
  // The height lies 8 bytes in, after the header size and the width. Once it is -4, the rows have
  // to be turned round as well, 0 with 3 and 1 with 2, for the picture to stay the same.
  Store<uint32_t>(&block[at + 8], static_cast<uint32_t>(-kSize.height));
  for (size_t top = 0, bottom = kSize.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(&block[at + 40 + top * kRowLen], &block[at + 40 + (top + 1) * kRowLen],
                     &block[at + 40 + bottom * kRowLen]);
  }

  const TKvImagingAnnot loaded = Loaded(block);
  ASSERT_EQ(loaded.Objects.size(), 1u);
  const bool systemDraws = TKvDibbitmap().AllocateBits(1, 1, 24);
  ASSERT_EQ(loaded.Objects[0].Image.has_value(), systemDraws);
  if (systemDraws) {
    EXPECT_TRUE(SameColors(*loaded.Objects[0].Image, TestPicture(kSize)));
  }
}

TEST(ImagingAnnotations, ReadsA16BitBlockFromAnotherScreen) {
  ByteWriter block;
  block.U32(0).U32(0);
  // Two records of 164 bytes follow but one mark results, as the record of zeros adds none. The
  // second is made up of 4 + 44 + 4 + 112 bytes.
  block.U32(5).U32(164).Zeros(164);
  block.U32(5).U32(164).U32(7).Zeros(44).U32(10).Zeros(112);
  block.U32(6).U32(12).Text("OiAnText").U32(18).U32(0).U32(0).U32(1000).U32(75).U32(2).Text("Hi");

  const TKvImagingAnnot loaded = Loaded(block.Data());
  ASSERT_EQ(loaded.Objects.size(), 1u);
  EXPECT_EQ(loaded.Objects[0].Text, "Hi");
  // The height depends on the screen of the machine that loads the block: at a resolution of 96 it
  // is 9600 / 96 = 100.
  EXPECT_EQ(loaded.Objects[0].FontHeight(), Round(9600.0 / GetScreenResolution().y));
}

TEST(ImagingAnnotations, BelievesNoCountBeyondItsData) {
  ByteWriter block;
  block.U32(0).U32(1).U32(5).U32(164).U32(3).Zeros(160);
  // Read as unsigned, -1 is 4294967295, yet the 16 bytes stated leave room for one point after the
  // two counts.
  block.U32(6).U32(12).Text("OiAnoDat").U32(16).U32(-1).U32(-1).U32(8).U32(9);
  // Here the length itself is -1 and no data follows. Loading must end there and keep the mark it
  // already has.
  block.U32(6).U32(12).Text("OiAnoDat").U32(-1);

  const TKvImagingAnnot loaded = Loaded(block.Data());
  ASSERT_EQ(loaded.Objects.size(), 1u);
  EXPECT_THAT(loaded.Objects[0].Points, testing::ElementsAre(Point{8, 9}));
}

}  // namespace
}  // namespace kovra
