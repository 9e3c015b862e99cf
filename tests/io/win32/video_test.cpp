#include "io/file_formats.h"
#include "io/image_io.h"
#include "support/files.h"
#include "support/host.h"
#include "support/images.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "platform/win32/api.h"
// These need the ones above.
#include <objbase.h>
#include <vfw.h>

namespace kovra {
namespace {

constexpr Size kFrameSize{21, 10};

TKvBitmap Frame(int index, TKvPixelFormat format) {
  TKvBitmap frame = TestPicture(kFrameSize, format);
  frame.FillRect(index, 0, index, 9, 0);
  return frame;
}

// Has the system write three frames at 25 a second, under a header that may claim more rows.
std::filesystem::path WriteVideo(TKvPixelFormat format, int claimedHeight = kFrameSize.height) {
  const std::filesystem::path path = ScratchPath("video.AVI");
  std::filesystem::remove(path);
  const TKvBitmap first = Frame(0, format);
  const LONG frameBytes = first.GetRowLen() * kFrameSize.height;
  struct {
    BITMAPINFOHEADER header;
    Rgb32Pixel colors[256];
  } info{{.biSize = sizeof info.header,
          .biWidth = kFrameSize.width,
          .biHeight = claimedHeight,
          .biPlanes = 1,
          .biBitCount = static_cast<WORD>(first.GetBitCount()),
          .biSizeImage = static_cast<DWORD>(frameBytes),
          .biClrUsed = static_cast<DWORD>(first.GetPaletteLen())}};
  for (int i = 0; i < first.GetPaletteLen(); ++i) info.colors[i].color = first.GetPaletteColor(i);

  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  AVISTREAMINFOW description{.fccType = streamtypeVIDEO, .dwScale = 1, .dwRate = 25};
  EXPECT_EQ(AVIFileOpenW(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr), S_OK);
  EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &description), S_OK);
  EXPECT_EQ(AVIStreamSetFormat(stream, 0, &info, sizeof info.header + 4 * info.header.biClrUsed),
            S_OK);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(AVIStreamWrite(stream, i, 1, Frame(i, format).GetScanline(kFrameSize.height - 1),
                             frameBytes, AVIIF_KEYFRAME, nullptr, nullptr),
              S_OK);
  }
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
  return path;
}

TEST(Video, GivesTheFrameThatIsAskedFor) {
  for (const TKvPixelFormat format : {kv24RGB, kv8p}) {
    const std::filesystem::path path = WriteVideo(format);
    EXPECT_TRUE(SameColors(HostRead(path), Frame(0, format)));

    TImageIO engine;
    ASSERT_EQ(engine.OpenAVIFile(WideName(path)), 3);
    engine.LoadFromAVI(2);
    EXPECT_TRUE(SameColors(*engine.KvBitmap(), Frame(2, format)));
    EXPECT_EQ(engine.Params.AviFrameDelay, 40);
    EXPECT_EQ(engine.Params.SamplesPerPixel, PixelFormatChannels(format));
    engine.LoadFromAVI(3);
    EXPECT_TRUE(engine.Aborting);
  }
}

TEST(Video, RefusesFramesThatAreNotThere) {
  for (const int claimedHeight : {11, 3'000'000}) {
    EXPECT_TRUE(HostRead(WriteVideo(kv24RGB, claimedHeight)).IsEmpty()) << claimedHeight;
  }
  WriteFileBytes(ScratchPath("text.avi"), AsBytes("RIFF....AVI and nothing more"));
  EXPECT_TRUE(HostRead(ScratchPath("text.avi")).IsEmpty());
}

TEST(Video, FilesOfNoFormatAreCountedAsVideos) {
  const std::filesystem::path video = WriteVideo(kv24RGB);
  const std::filesystem::path renamed = ScratchPath("video.clip");
  std::filesystem::copy_file(video, renamed, std::filesystem::copy_options::overwrite_existing);
  WriteFileBytes(ScratchPath("text.clip"), AsBytes("Not a video at all"));
  const struct {
    std::filesystem::path path;
    int count;
  } kCases[] = {{video, 3}, {renamed, 3}, {ScratchPath("text.clip"), 0}, {ScratchPath("none"), 0}};
  for (const auto& c : kCases) EXPECT_EQ(GetFileImageCount(WideName(c.path)), c.count) << c.path;
}

}  // namespace
}  // namespace kovra
