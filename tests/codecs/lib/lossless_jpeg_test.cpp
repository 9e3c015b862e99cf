/*
 * Checks the lossless JPEG decoder against stored files and against images built in memory.
 * Fixtures cover the seven predictors, while recipes passed through BuildLosslessJpeg cover
 * restarts, tables and broken input. The decoder fills a span that the caller has sized, and its
 * return value tells refusal from success, so a cut image still counts as a success.
 */
#include "codecs/lib/lossless_jpeg.h"

#include <gtest/gtest.h>

#include <random>

#include "support/files.h"
#include "support/lossless_jpeg_builder.h"
#include "support/paths.h"

namespace kovra {
namespace {

using Samples = std::vector<uint16_t>;

// Noise, whose codes are full of bytes that look like markers. It opens with the largest step.
Samples Noise(const LosslessJpegRecipe& recipe) {
  std::minstd_rand random;
  Samples samples(recipe.size.Area() * recipe.components);
  for (uint16_t& sample : samples) sample = random() % (1 << recipe.precision);
  // The first sample is predicted as half the range, so at 16 bits a 0 differs by 32768, category
  // 16, which has no further bits after its code.
  samples[0] = 0;
  return samples;
}

TEST(LosslessJpeg, ReadsWhatDcmtkWroteWithEveryPredictor) {
  for (const std::string name : {"gray8", "rgb8", "gray16", "rgb16"}) {
    const Bytes expected = ReadFileBytes(FixturePath("lossless_jpeg/" + name + ".raw"));
    for (int predictor = 1; predictor <= 7; ++predictor) {
      const std::string file = "lossless_jpeg/" + name + "-" + std::to_string(predictor) + ".jpg";
      const Bytes image = ReadFileBytes(FixturePath(file));
      Bytes actual(expected.size());
      // The element type of the span tells the decoder the sample width; the 16-bit view covers
      // the same bytes with half as many elements, and the comparison stays bytewise.
      EXPECT_TRUE(name.ends_with("16")
                      ? DecodeLosslessJpeg(image, SpanOf<uint16_t>(ByteSpan(actual)))
                      : DecodeLosslessJpeg(image, actual));
      EXPECT_EQ(actual, expected) << file;
    }
  }
}

TEST(LosslessJpeg, FollowsRestartsAndFindsEachComponentsTable) {
  const Size size{64, 48};
  // The interval of 128 is twice the width of 64, while 37 does not divide it. The last three
  // recipes share 3 components of 12 bits without restarts and differ only in their lists.
  const LosslessJpegRecipe recipes[] = {
      {.size = size, .precision = 16},
      {.size = size, .precision = 16, .restartInterval = 128},
      {.size = size, .components = 2, .restartInterval = 37},
      {size, 3, 12, 0, {1, 0}, {0, 1, 1}, {1, 0, 0}},
      {size, 3, 12, 0, {0, 0, 0}, {0, 0, 0}, {0, 1, 2}},
      {size, 3, 12, 0, {2}, {0, 1, 2}, {0, 0, 0}},
  };
  for (const LosslessJpegRecipe& recipe : recipes) {
    const Samples expected = Noise(recipe);
    Samples actual(expected.size());
    EXPECT_TRUE(DecodeLosslessJpeg(BuildLosslessJpeg(recipe, expected), actual));
    EXPECT_EQ(actual, expected) << "recipe " << &recipe - recipes;
  }
}

TEST(LosslessJpeg, LeavesTheRowsOfACutImageZero) {
  const LosslessJpegRecipe recipe{.size = {16, 16}};
  const Samples expected = Noise(recipe);
  Bytes image = BuildLosslessJpeg(recipe, expected);
  image.resize(image.size() / 2);

  // Starting from 1 proves that the decoder itself writes the zeros of the last four rows.
  Samples actual(expected.size(), 1);
  ASSERT_TRUE(DecodeLosslessJpeg(image, actual));
  EXPECT_TRUE(std::equal(actual.begin(), actual.begin() + 64, expected.begin()));
  EXPECT_EQ(Samples(actual.end() - 64, actual.end()), Samples(64));
}

TEST(LosslessJpeg, RefusesBadHeadersAndUnsuitableDestinations) {
  const LosslessJpegRecipe recipe{.size = {4, 4}};
  const Bytes image = BuildLosslessJpeg(recipe, Noise(recipe));
  Samples samples(16);

  // Offsets follow the header for one component: the frame segment starts at 4 and is 11 bytes
  // long, so the next marker is at 15 and its code at 16.
  const struct {
    const char* fault;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"no marker", 2, 0},     {"lossy frame", 3, 0xC0}, {"segment too long", 4, 0x7F},
      {"precision 0", 6, 0},   {"no table", 16, 0xE0},   {"18 codes", 20, 1},
      {"category 17", 36, 17}, {"no scan", 60, 0xE0},    {"two scan components", 63, 2},
  };
  for (const auto& c : cases) {
    Bytes damaged = image;
    damaged[c.at] = c.value;
    EXPECT_FALSE(DecodeLosslessJpeg(damaged, samples)) << c.fault;
  }

  // There are 16 elements as needed, but each is a single byte; the next call has the right type
  // and is one sample short.
  Bytes narrow(16);
  EXPECT_FALSE(DecodeLosslessJpeg(image, narrow));
  EXPECT_FALSE(DecodeLosslessJpeg(image, std::span(samples).first(15)));
  EXPECT_TRUE(DecodeLosslessJpeg(image, samples));
}

}  // namespace
}  // namespace kovra
