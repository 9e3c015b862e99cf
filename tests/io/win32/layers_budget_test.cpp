// Layers files and a bitmap that cost far more than their bytes, read as a host reads them: each
// fails at once or loads in good time, within the peak that the README gives for layers files.
#include <gtest/gtest.h>

#include <chrono>

#include "codecs/lib/png/png.h"
#include "codecs/raster/bmp/bmp.h"
#include "model/settings.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/host.h"
#include "support/layers.h"
#include "support/layers_file.h"
#include "support/memory.h"
#include "support/paths.h"

namespace kovra {
namespace {

constexpr int kPng = static_cast<int>(iifPNG);
constexpr int kBmp = static_cast<int>(iifBMP);
constexpr auto kTimeAllowed = std::chrono::seconds(2);
// What the README gives: the layers hold eight times the block of their merged picture, and slack.
constexpr double kLayersPeak = 8;
constexpr int64_t kSlack = int64_t{64} << 20;
// More than the file and the code that a first read brings in, far less than what is refused.
constexpr int64_t kRefusalMemory = 16 << 20;

struct Outcome {
  TKvBitmap image;
  std::chrono::steady_clock::duration time;
  int64_t memory = 0;
};

Outcome HostReadMeasured(const char* name, ConstByteSpan file) {
  const auto path = ScratchPath(name);
  WriteFileBytes(path, file);
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  outcome.memory = MemoryRise([&] { outcome.image = HostRead(path); });
  outcome.time = std::chrono::steady_clock::now() - start;
  return outcome;
}

Bytes PlainPng(Size size) {
  return Encoded(EncodePNG, FilledBitmap(size, clWhite), WithSamples(8, 3)).file;
}

TEST(LayersBudget, WhatDeclaresTooMuchFailsAtOnce) {
  const struct {
    const char* name;
    Bytes file;
  } kCases[] = {
      {"large.lyr", LayersFileSharingImage(1, kPng, PlainPng({2000, 2000}), 300)},
      {"tall.lyr", LayersFileSharingImage(1, kBmp, TallRunLengthBmp(), 1)},
      {"tall.bmp", TallRunLengthBmp()},
  };
  for (const auto& [name, file] : kCases) {
    const Outcome read = HostReadMeasured(name, file);
    EXPECT_TRUE(read.image.IsEmpty()) << name;
    EXPECT_LT(read.time, std::chrono::milliseconds(500)) << name;
    EXPECT_LT(read.memory, kRefusalMemory) << name;
  }
}

TEST(LayersBudget, ManyLayersLoadWithinTheirPeak) {
  const Size size{2000, 2000};
  const double block = static_cast<double>(CalcRowLen(size.width, 24)) * size.height;
  const struct {
    const char* name;
    Bytes file;
    Size top;
  } kCases[] = {
      {"ten.lyr", LayersFileSharingImage(1, kPng, PlainPng(size), 10), size},
      {"tiny.lyr", LayersFileSharingImage(1, kPng, PlainPng({1, 1}), 100'000), {1, 1}},
  };
  for (const auto& [name, file, top] : kCases) {
    const Outcome read = HostReadMeasured(name, file);
    EXPECT_EQ(read.image.GetSize(), top) << name;
    EXPECT_LT(read.time, kTimeAllowed) << name;
    EXPECT_LT(read.memory, kLayersPeak * block + kSlack) << name;
  }
}

// The photograph of the README's tables, with its rows in the temporary file.
TEST(LayersBudget, ALargeImageInTheTemporaryFileLoads) {
  const TKvBitmap photograph = TestPicture({4000, 3000});
  const Bytes file = Encoded(EncodeBMP, photograph).file;
  DefaultFileThreshold = 1 << 20;
  TImageHolder holder;
  holder.SetLegacyBitmap(false);
  const auto start = std::chrono::steady_clock::now();
  holder.GetIO().LoadFromBuffer(file, iifBMP);
  const auto time = std::chrono::steady_clock::now() - start;
  DefaultFileThreshold = -1;
  EXPECT_LT(time, kTimeAllowed);
  EXPECT_EQ(holder.GetKvBitmap()->GetLocation(), kvFile);
  EXPECT_TRUE(SameColors(*holder.GetKvBitmap(), photograph));
}

}  // namespace
}  // namespace kovra
