/*
 * Checks the DICOM decoder in two ways: against fixture files, whose expected pictures lie beside
 * them as .pam, and against single rows of 16-bit gray put together in memory. Fixture names join
 * a layout and a suffix for the transfer syntax, so the loops build them from parts. Each read
 * leaves a bitmap, parameters and an abort flag, and refusals are expected in that flag.
 */
#include "codecs/lib/dicom/dicom.h"

#include <gmock/gmock.h>

#include "io/file_formats.h"
#include "model/byte_writer.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/host.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes File(const std::string& name) { return ReadFileBytes(FixturePath("dicom/" + name + ".dcm")); }
TKvBitmap Picture(const std::string& name) {
  return ReadNetpbm(FixturePath("dicom/" + name + ".pam"));
}

// One row of 16-bit gray in implicit little endian, with further texts of group 0028.
Bytes GrayRow(const std::vector<uint16_t>& samples,
              const std::vector<std::pair<int, std::string>>& texts = {}) {
  ByteWriter file;
  // Writes the 8 bytes that head an implicit element, which names no value representation, and
  // returns the writer for the value. Exactly `length` bytes must follow, or the next header is
  // read from the wrong place.
  const auto element = [&](int group, int number, size_t length) -> ByteWriter& {
    return file.U16(group).U16(number).U32(length);
  };
  element(0x28, 0x10, 2).U16(1);
  element(0x28, 0x11, 2).U16(samples.size());
  element(0x28, 0x100, 2).U16(16);
  for (const auto& [number, text] : texts) element(0x28, number, text.size()).Text(text);
  element(0x7FE0, 0x10, 2 * samples.size()).Append(BytesOf(std::span(samples)));
  return file.Release();
}

TEST(Dicom, ReadsEveryLayoutInEveryTransferSyntax) {
  // Five of the layouts hold the same gray picture, so differences in how samples are stored must
  // vanish in the result.
  const std::pair<std::string, const char*> kLayouts[] = {
      {"rgb", "rgb"},    {"planar", "rgb"}, {"gray", "gray"},   {"inverse", "inverse"},
      {"roomy", "gray"}, {"deep", "gray"},  {"signed", "gray"}, {"frames", "gray"}};
  for (const auto& [name, picture] : kLayouts) {
    for (const char* syntax : {"", "-implicit", "-big", "-rle", "-lossless"}) {
      EXPECT_TRUE(ReadsAs(DecodeDICOM, File(name + syntax), Picture(picture))) << name << syntax;
    }
  }
  for (int predictor = 1; predictor <= 7; ++predictor) {
    EXPECT_TRUE(ReadsAs(DecodeDICOM, File("deep-" + std::to_string(predictor)), Picture("gray")));
  }
  // Baseline JPEG is lossy, hence the tolerance of 5.
  for (const std::string name : {"rgb", "gray"}) {
    EXPECT_TRUE(ReadsAs(DecodeDICOM, File(name + "-baseline"), Picture(name), 5)) << name;
  }
  EXPECT_TRUE(SameColors(HostRead(FixturePath("dicom/deep-rle.dcm")), Picture("gray")));
}

// The frame's JPEG data is one row of blocks, and ends within it.
TEST(Dicom, ReadsAJpegFrameThatEndsEarlyAsTheLibraryDoes) {
  EXPECT_TRUE(
      ReadsAs(DecodeDICOM, File("cut-baseline"), ReadNetpbm(FixturePath("dicom/cut.ppm")), 1));
}

TEST(Dicom, FindsAFrameThroughTheOffsetTable) {
  // Indices count from 0. One past the end gives the last frame, so 5 is read as 2, and the
  // parameters report the frame that was read.
  const struct {
    const char* file;
    int asked, read;
    const char* picture;
  } kCases[] = {{"frames-rle", 1, 1, "second"},
                {"frames-lossless", 1, 1, "second"},
                {"frames-lossless", 5, 2, "inverse"},
                {"frames-unlisted", 0, 0, "gray"}};
  for (const auto& c : kCases) {
    const Decoded read(DecodeDICOM, File(c.file),
                       {.setUp = [&](TIOParamsVals& params) { params.SetImageIndex(c.asked); }});
    EXPECT_TRUE(SameColors(read.bitmap, Picture(c.picture))) << c.file;
    EXPECT_EQ(read.params.ImageIndex, c.read);
  }
  EXPECT_EQ(GetFileImageCount(WideName(FixturePath("dicom/frames.dcm"))), 3);
}

TEST(Dicom, RescalesWindowsAndStretches) {
  // With intercept -1024 the first row spans -1024 to -24, and its middle sample lands at 500 /
  // 1000 of 65535, cut to 32767. Centre 100.5 and width 101 make a window from 50 to 150, so 75
  // gives a quarter, 16383; the second centre, 7, is ignored.
  constexpr int kCenter = 0x1050, kWidth = 0x1051, kIntercept = 0x1052, kSlope = 0x1053;
  const struct {
    Bytes file;
    std::vector<uint16_t> levels;
  } kCases[] = {
      {GrayRow({1000, 500, 0}, {{kIntercept, "-1024"}}), {65535, 32767, 0}},
      {GrayRow({0, 20000, 60000}, {{kSlope, "2,0"}}), {0, 21845, 65535}},
      {GrayRow({0, 1, 2}, {{kSlope, "steep"}}), {0, 32767, 65535}},
      {GrayRow({9, 50, 75, 150, 999}, {{kCenter, "100.5\\7"}, {kWidth, "101"}}),
       {0, 0, 16383, 65535, 65535}},
      {GrayRow({700, 700}), {700, 700}},
      // The length of this pixel data reads as the letters "BA".
      {GrayRow(std::vector<uint16_t>(0x4142 / 2, 9)), std::vector<uint16_t>(0x4142 / 2, 9)}};
  for (const auto& c : kCases) {
    const Decoded read(DecodeDICOM, c.file);
    // Stops here on a failed read, before its pixels are touched; the message is the index of the
    // case.
    ASSERT_FALSE(read.aborted) << &c - kCases;
    EXPECT_THAT(read.bitmap.Pixels<uint16_t>(0), testing::ElementsAreArray(c.levels));
  }
}

TEST(Dicom, ListsTheElementsBeforeThePixelData) {
  const Decoded read(DecodeDICOM, File("deep-implicit"), {.paramsOnly = true});
  EXPECT_EQ(read.params.BitsPerSample, 12);
  std::string vrs;
  // An implicit file stores no representations, so these letters have to come from the decoder.
  // Element 3 is text padded with a space to an even length.
  for (const DicomElement& tag : read.params.DicomTags.Tags) vrs += {tag.VR[0], tag.VR[1], ' '};
  EXPECT_EQ(vrs, "UI UI US CS US US US US US US DS DS SQ ");
  EXPECT_EQ(AsText(read.params.DicomTags.Tags.at(3).Data), "MONOCHROME2 ");
}

TEST(Dicom, RefusesWhatItDoesNotDecode) {
  for (const char* name : {"refused-jpeg-ls", "refused-deflated", "refused-palette"}) {
    EXPECT_TRUE(Decoded(DecodeDICOM, File(name)).aborted) << name;
  }
  for (const char* name : {"gray", "deep-rle", "gray-lossless", "gray-baseline"}) {
    EXPECT_TRUE(SurvivesTruncation(DecodeDICOM, File(name))) << name;
  }
}

}  // namespace
}  // namespace kovra
