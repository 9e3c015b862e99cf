// Composing the frames of a GIF animation within the call's budget, on the Windows builds, where
// the budget's time is measured: the sanitizers' build takes three times as long.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "io/image_io.h"
#include "model/byte_writer.h"

namespace kovra {
namespace {

// Frames in black and white of a few bytes each, whose data codes one pixel: the rest is the index
// 0.
struct Frames {
  Size screen;
  int count;
  std::function<Size(int)> sizeOf;
};

Bytes FramesGif(const Frames& frames) {
  ByteWriter file;
  constexpr int kTwoColorTable = 0x80;
  file.Text("GIF89a").U16(frames.screen.width).U16(frames.screen.height).U8(kTwoColorTable);
  file.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0xFF).U8(0xFF).U8(0xFF);
  for (int i = 0; i < frames.count; ++i) {
    const Size size = frames.sizeOf(i);
    file.Text(",").U16(0).U16(0).U16(size.width).U16(size.height).U8(0).U8(2);
    file.U8(2).U8(0x4C).U8(0x01).U8(0);  // Clear, 1 and End, of three bits each.
  }
  return file.Text(";").Release();
}

// Each frame drawn costs the call's budget, so that showing the last frame of any file stops within
// about the budget's time; unbounded, each of these took 10 s or more.
TEST(GifFormat, ComposesFramesWithinTheBudget) {
  const struct {
    const char* name;
    Frames frames;
  } kCases[] = {
      {"3,000,000 frames of a pixel",
       {{16, 16},
        3'000'000,
        [](int) {
          return Size{1, 1};
        }}},
      {"3,000 frames of a megapixel",
       {{1000, 1000},
        3000,
        [](int) {
          return Size{1000, 1000};
        }}},
      // Each frame widens or heightens the screen, which is copied each time.
      {"a screen that grows with each frame",
       {{1, 1},
        13'000,
        [](int i) {
          return i % 2 == 0 ? Size{i / 2 + 1, 1} : Size{1, i / 2 + 1};
        }}},
  };
  for (const auto& [name, frames] : kCases) {
    SCOPED_TRACE(name);
    const Bytes file = FramesGif(frames);
    TImageIO io;
    io.Params.GifImageIndex = frames.count - 1;
    const auto start = std::chrono::steady_clock::now();
    io.LoadFromBuffer(file, iifGIF);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(io.Aborting);
    // The first frame alone is shown at once.
    TImageIO first;
    first.LoadFromBuffer(file, iifGIF);
    EXPECT_FALSE(first.Aborting);
    EXPECT_EQ(first.Params.ImageCount, frames.count);
  }
}

}  // namespace
}  // namespace kovra
