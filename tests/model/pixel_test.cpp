/*
 * Checks the pixel formulas, the rounding and text helpers, and the copying of bit runs against
 * worked numbers. The formula results are exact, including losses: white becomes lightness 250,
 * which turns back into gray 249. Bit runs are compared with a simple loop that sets one bit at a
 * time.
 */
#include "model/pixel.h"

#include <gmock/gmock.h>

#include "model/bit_rows.h"
#include "support/images.h"

namespace kovra {
namespace {

using testing::ElementsAre;

constexpr TRGBPixel kRed = MakeRGBPixel(255, 0, 0);

// In this CMYK form 255 is no ink, and black ends at 1 in the last channel, not 0. In the YCbCr
// case red would be 433 and is clamped to 255, while green is 255 - 0.714 × 127, about 164.
TEST(Pixels, ColourFormulasGiveTheirWorkedNumbers) {
  EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(0, 255, 0)), 181);
  EXPECT_EQ(RGBToCMYK(kBlack), (CmykPixel{0, 0, 0, 1}));
  EXPECT_EQ(RGBToCMYK(kRed), (CmykPixel{255, 0, 0, 255}));
  EXPECT_EQ(YCbCrToRGB(255, 128, 255), MakeRGBPixel(255, 164, 255));
  EXPECT_EQ(RGBToCIELab(kRed), (LabPixel{133, 80, 67}));
  EXPECT_EQ(RGBToCIELab(kWhite), (LabPixel{250, 0, 0}));
  EXPECT_EQ(CIELabToRGB({250, 0, 0}), GrayPixel(249));
  EXPECT_EQ(CIELabToRGB({128, 0, 0}), GrayPixel(119));
}

TEST(Arithmetic, HandlesItsEdges) {
  EXPECT_EQ(BitFieldWidth(0xFFFFFFFF), 32);
  EXPECT_EQ(BitFieldWidth(0xF800), 5);
  // The result is the number of bits needed to index that many colours, so 257 needs a ninth bit;
  // 0 colours gives -1.
  EXPECT_THAT((std::array{ColorCountToBits(0), ColorCountToBits(1), ColorCountToBits(256),
                          ColorCountToBits(257)}),
              ElementsAre(-1, 0, 8, 9));
  // Round sends halves to the even neighbour, Trunc cuts towards zero, and FloorInt goes down, so
  // -1.1 becomes -2.
  EXPECT_THAT((std::array{Round(2.5), Round(3.5), Trunc(-1.9), CeilInt(1.1), FloorInt(-1.1)}),
              ElementsAre(2, 4, -1, 2, -2));
  EXPECT_EQ(DoublePower(0, 0), 1);
  EXPECT_EQ(DoublePower(2, -2), 0.25);
  EXPECT_DOUBLE_EQ(DoublePower(4, 0.5), 2);
}

TEST(Arithmetic, ConvertsRealsToAndFromText) {
  // The sum is slightly above 0.3 in binary; the text must not show that.
  EXPECT_EQ(FloatToStrDot(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStrDot(-595), "-595");
  EXPECT_EQ(FloatToStrDot(1.5e20), "1.5E20");
  EXPECT_EQ(StrToFloatAnySeparator(" 1,5", -1), 1.5);
  EXPECT_EQ(StrToFloatAnySeparator("+2.5E1", -1), 25);
  // Words for special values are refused, and the caller's default comes back.
  EXPECT_EQ(StrToFloatAnySeparator("nan", -1), -1);
}

// Tries each start offset from 0 to 9 on both sides with lengths up to 22, so runs begin, end and
// cross bytes at every bit position. The furthest bit written is 30, inside the four bytes of the
// target.
TEST(BitRows, RunsAreCopiedAndFilledAtEveryOffset) {
  const Bytes source = {0xA7, 0x3C, 0x91};
  for (int from = 0; from < 10; ++from) {
    for (int to = 0; to < 10; ++to) {
      for (int count = 0; count <= 22; ++count) {
        // The 0x55 background reveals a bit changed outside the run.
        Bytes copied(4, 0x55), expectedCopy = copied, filled = copied, expectedFill = copied;
        for (int i = 0; i < count; ++i) {
          SetRowBit(expectedCopy.data(), to + i,
                    from + i < 24 && GetRowBit(source.data(), from + i));
          SetRowBit(expectedFill.data(), to + i, from % 2 == 0);
        }
        CopyRowBits(copied, source, to, from, count);
        FillRowBits(filled, to, to + count, from % 2 == 0);
        ASSERT_EQ(copied, expectedCopy) << count << " bits from " << from << " to " << to;
        ASSERT_EQ(filled, expectedFill) << count << " bits at " << to;
      }
    }
  }
}

TEST(BitRows, SamplesArePackedFromTheHighBits) {
  Bytes samples(5);
  // Five 2-bit samples use only the top two bits of the second byte, so the six ones after them
  // must be ignored.
  UnpackSamples(samples, Bytes{0b11'00'01'10, 0b10'111111}, 2);
  EXPECT_THAT(samples, ElementsAre(3, 0, 1, 2, 2));
  Bytes packed(3);
  PackSamples(packed, samples, 4);
  // Five 4-bit samples fill two and a half bytes, and the unused low half of the last one is zero.
  EXPECT_THAT(packed, ElementsAre(0x30, 0x12, 0x20));
}

}  // namespace
}  // namespace kovra
