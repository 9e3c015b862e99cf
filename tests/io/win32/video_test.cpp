/*
 * Checks how AVI files are read, through HostRead and frame by frame through TImageIO, against
 * pictures painted in memory. The files come from two writers: WriteVideo has the Video for
 * Windows library store three small frames, while WriteRawVideo joins the RIFF chunks byte by
 * byte, which lets it store rows from the top down. A column painted at the frame's own index
 * tells the frames apart when SameColors compares them. Both writers return a scratch path, and a
 * later call with the same name replaces the file behind it.
 */
#include "io/file_formats.h"
#include "io/image_io.h"
#include "model/byte_writer.h"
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

// At 24 bits a row holds 21 * 3 = 63 bytes and at 8 bits 21, neither a multiple of four, so both
// formats need the padding that DIB rows carry.
constexpr Size kFrameSize{21, 10};

TKvBitmap Frame(int index, TKvPixelFormat format) {
  TKvBitmap frame = TestPicture(kFrameSize, format);
  // The painted column moves with the index, so frames 0, 1 and 2 differ although the picture
  // beneath is the same.
  frame.FillRect(index, 0, index, 9, 0);
  return frame;
}

// Has the system write three frames at 25 a second, under a header that may claim more rows.
std::filesystem::path WriteVideo(TKvPixelFormat format, int claimedHeight = kFrameSize.height) {
  const std::filesystem::path path = ScratchPath("video.AVI");
  std::filesystem::remove(path);
  const TKvBitmap first = Frame(0, format);
  // Counts the ten rows that are really written, whatever claimedHeight says. A claim of 11
  // therefore leaves each frame one row short of its header.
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
  // The size covers the header and just the palette entries in use, not the whole array of 256.
  EXPECT_EQ(AVIStreamSetFormat(stream, 0, &info, sizeof info.header + 4 * info.header.biClrUsed),
            S_OK);
  for (int i = 0; i < 3; ++i) {
    // A DIB of positive height starts with its bottom row, so the address of the last scanline is
    // where the block of frameBytes begins. This relies on the bitmap keeping its rows in one
    // block, bottom row first.
    EXPECT_EQ(AVIStreamWrite(stream, i, 1, Frame(i, format).GetScanline(kFrameSize.height - 1),
                             frameBytes, AVIIF_KEYFRAME, nullptr, nullptr),
              S_OK);
  }
  // The stream goes before the file it belongs to, and both before the library is closed. The file
  // is complete only after these releases, so the path must not be read earlier.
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
    // The engine lives inside the loop, so it is gone before the next pass has WriteVideo remove
    // and rewrite the same file.
    ASSERT_EQ(engine.OpenAVIFile(WideName(path)), 3);
    engine.LoadFromAVI(2);
    EXPECT_TRUE(SameColors(*engine.KvBitmap(), Frame(2, format)));
    // The delay is in milliseconds: 1000 / 25 = 40.
    EXPECT_EQ(engine.Params.AviFrameDelay, 40);
    EXPECT_EQ(engine.Params.SamplesPerPixel, PixelFormatChannels(format));
    // Three frames have the indexes 0 to 2, so 3 is the first one past the end. It is reported
    // through Aborting.
    engine.LoadFromAVI(3);
    EXPECT_TRUE(engine.Aborting);
  }
}

// ---- Uncompressed video as common muxers write it, with the rows from the top down by default

constexpr Size kRawFrameSize{128, 128};

Bytes Chunk(std::string_view id, ConstByteSpan data) {
  // The length leaves out the pad byte that RIFF wants after odd data. Three bytes of data are
  // recorded as 3 but take 8 + 3 + 1 = 12 bytes in the file.
  return ByteWriter().Text(id).U32(std::ssize(data)).Append(data).PadTo(2).Release();
}

Bytes List(std::string_view id, std::string_view type, std::initializer_list<Bytes> items) {
  ByteWriter list;
  // The type is part of the list's data, so the length that Chunk writes includes its four bytes.
  list.Text(type);
  for (const Bytes& item : items) list.Append(item);
  return Chunk(id, list.Data());
}

// The rows of a frame as the file stores them: pixels of `bitCount` bits, without padding at
// this width.
Bytes StoredRows(const TKvBitmap& frame, int bitCount, bool topDown) {
  // At 128 pixels a row takes 128, 256 or 384 bytes for 8, 16 or 24 bits, each a multiple of four.
  // Another width could need padding here.
  ByteWriter rows;
  for (int i = 0; i < frame.GetHeight(); ++i) {
    const int y = topDown ? i : frame.GetHeight() - 1 - i;
    for (int x = 0; x < frame.GetWidth(); ++x) {
      const TRGBPixel color = frame.GetPixelRGB(x, y);
      if (bitCount == 8) {
        // Stores the palette index itself, so the frame has to be paletted when bitCount is 8.
        rows.U8(frame.Row(y)[x]);
      } else if (bitCount == 16) {
        // Packs five bits per channel with red on top: (255, 128, 8) gives 31 << 10 | 16 << 5 | 1
        // = 32257. The low three bits are lost, so a channel read back may be off by up to 7.
        rows.U16((color.Red >> 3) << 10 | (color.Green >> 3) << 5 | color.Blue >> 3);
      } else {
        rows.U8(color.Blue).U8(color.Green).U8(color.Red);
      }
    }
  }
  return rows.Release();
}

// Frames of 8 bits take the palette of the first. A top-down file declares a negative height. The
// stream's list ends in room that the writer kept for an index.
std::filesystem::path WriteRawVideo(const std::string& name, const std::vector<TKvBitmap>& frames,
                                    int bitCount, bool topDown) {
  constexpr int kKeyFrame = 0x10;
  constexpr int kHasIndex = 0x10;
  const Size size = frames[0].GetSize();
  const auto count = static_cast<uint32_t>(frames.size());
  const uint32_t frameBytes = size.Area() * bitCount / 8;

  ByteWriter mainHeader;
  mainHeader.U32(40'000).U32(frameBytes * 25).U32(0).U32(kHasIndex).U32(count).U32(0).U32(1);
  mainHeader.U32(frameBytes).U32(size.width).U32(size.height).Zeros(16);
  ByteWriter streamHeader;
  streamHeader.Text("vids").U32(0).U32(0).U16(0).U16(0).U32(0).U32(1).U32(25).U32(0).U32(count);
  streamHeader.U32(frameBytes).U32(UINT32_MAX).U32(0);
  streamHeader.U16(0).U16(0).U16(size.width).U16(size.height);
  const int colors = bitCount == 8 ? 256 : 0;
  ByteWriter format;
  // A height of -128 is written as its two's complement, 0xFFFFFF80.
  format.U32(40).U32(size.width).U32(topDown ? -size.height : size.height).U16(1).U16(bitCount);
  format.U32(0).U32(frameBytes).U32(0).U32(0).U32(colors).U32(colors);
  for (int i = 0; i < colors; ++i) format.U32(ColorInteger(frames[0].GetPaletteColor(i)));

  ByteWriter movie;
  movie.Text("movi");
  ByteWriter index;
  for (const TKvBitmap& frame : frames) {
    // The offset has to be taken before the frame is appended. It counts from the "movi" tag, so
    // the first frame is at 4 and, at 24 bits, the second at 4 + 8 + 49152 = 49164.
    index.Text("00db").U32(kKeyFrame).U32(movie.Size()).U32(frameBytes);
    movie.Append(Chunk("00db", StoredRows(frame, bitCount, topDown)));
  }
  // The movie goes in through Chunk rather than List because its buffer already begins with its
  // type.
  const Bytes file = List("RIFF", "AVI ",
                          {List("LIST", "hdrl",
                                {Chunk("avih", mainHeader.Data()),
                                 List("LIST", "strl",
                                      {Chunk("strh", streamHeader.Data()),
                                       Chunk("strf", format.Data()), Chunk("JUNK", Bytes(24))})}),
                           Chunk("LIST", movie.Data()), Chunk("idx1", index.Data())});
  const std::filesystem::path path = ScratchPath(name + ".avi");
  WriteFileBytes(path, file);
  return path;
}

// The height of the first frame as the system hands it over, which the file's header sets.
LONG HandedHeight(const std::filesystem::path& path) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  LONG height = 0;
  if (AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr) == S_OK) {
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == S_OK) {
      if (PGETFRAME getter = AVIStreamGetFrameOpen(stream, nullptr)) {
        // The frame belongs to the getter, so its height is copied out before the getter is
        // closed. A step that fails leaves the height at 0, which matches neither expected value.
        if (const auto* frame = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(getter, 0))) {
          height = frame->biHeight;
        }
        AVIStreamGetFrameClose(getter);
      }
      AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
  }
  AVIFileExit();
  return height;
}

TEST(Video, TakesTheRowsOfTopDownFramesInTheirOrder) {
  for (const int bitCount : {24, 8, 16}) {
    SCOPED_TRACE(bitCount);
    std::vector<TKvBitmap> frames;
    for (int i = 0; i < 2; ++i) {
      frames.push_back(TestPicture(kRawFrameSize, bitCount == 8 ? kv8p : kv24RGB));
      frames.back().FillRect(i, 0, i, 9, 0);
    }
    const std::string name = "raw" + std::to_string(bitCount);
    const std::filesystem::path topDown = WriteRawVideo(name + "-top-down", frames, bitCount, true);
    const std::filesystem::path bottomUp = WriteRawVideo(name, frames, bitCount, false);
    // Makes sure that the system passes the negative height on. If it turned the rows itself, the
    // comparisons below would prove nothing about top-down frames.
    ASSERT_EQ(HandedHeight(topDown), -kRawFrameSize.height);
    ASSERT_EQ(HandedHeight(bottomUp), kRawFrameSize.height);

    const TKvBitmap read = HostRead(topDown);
    EXPECT_TRUE(SameColors(read, HostRead(bottomUp)));
    EXPECT_TRUE(SameColors(read, frames[0], bitCount == 16 ? 7 : 0));
    TImageIO engine;
    ASSERT_EQ(engine.OpenAVIFile(WideName(topDown)), 2);
    engine.LoadFromAVI(1);
    EXPECT_TRUE(SameColors(*engine.KvBitmap(), frames[1], bitCount == 16 ? 7 : 0));
  }
}

TEST(Video, RefusesFramesThatAreNotThere) {
  // Eleven is one row more than was written, and three million rows of 64 bytes would come to 192
  // MB. Neither may yield a partly filled picture.
  for (const int claimedHeight : {11, 3'000'000}) {
    EXPECT_TRUE(HostRead(WriteVideo(kv24RGB, claimedHeight)).IsEmpty()) << claimedHeight;
  }
  // The text has "RIFF" at byte 0 and "AVI " at byte 8, so it looks like a video until its chunks
  // are read.
  WriteFileBytes(ScratchPath("text.avi"), AsBytes("RIFF....AVI and nothing more"));
  EXPECT_TRUE(HostRead(ScratchPath("text.avi")).IsEmpty());
}

TEST(Video, FilesOfNoFormatAreCountedAsVideos) {
  const std::filesystem::path video = WriteVideo(kv24RGB);
  // The content is a real video under an extension that does not say so, while text.clip has the
  // same extension without the content. The count has to come from what the file holds.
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
