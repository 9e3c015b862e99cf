/*
 * Reads the first video stream of an AVI file through Video for Windows and hands out its frames
 * as device-independent bitmaps, header first. VideoFile::Open creates the reader, which opens the
 * file, then the stream, and then checks and stores the stream's format. StartDecoding must
 * succeed before Frame is called, because Frame uses the decoder obtained there. The handles live
 * in owning members, so a reader that fails halfway still releases what it had opened.
 */
#include "platform/video_file.h"

#include <climits>
#include <cstdlib>

#include "platform/win32/api.h"

// These need the Windows headers first.
#include <objbase.h>
#include <vfw.h>

namespace kovra {
namespace {

// The service counts its users.
struct ServiceUse {
  // AVIFileInit has to come before the other calls of the library, and each one needs its own
  // AVIFileExit. A copy would exit once too often, so copying is ruled out.
  ServiceUse() { AVIFileInit(); }
  ServiceUse(const ServiceUse&) = delete;
  ServiceUse& operator=(const ServiceUse&) = delete;
  ~ServiceUse() { AVIFileExit(); }
};

bool IsUncompressed(const BITMAPINFOHEADER& header) {
  return header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS;
}

// Rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) /
// 32 * 4 gives 12 bytes. A negative height marks a picture stored top row first, so only its size
// counts.
int64_t PixelBytes(const BITMAPINFOHEADER& header) {
  return (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4 *
         std::abs(int64_t{header.biHeight});
}

// A colour count of 0 stands for the full table at up to 8 bits: a 40-byte header with 8 bits
// gives 40 + 4 * 256 = 1064. BI_BITFIELDS adds three masks of four bytes.
int64_t BytesBeforePixels(const BITMAPINFOHEADER& header) {
  const bool allColors = header.biClrUsed == 0 && header.biBitCount <= 8;
  const int64_t colors = allColors ? 1 << header.biBitCount : header.biClrUsed;
  return header.biSize + 4 * (colors + (header.biCompression == BI_BITFIELDS ? 3 : 0));
}

class AviFile final : public VideoFile {
 public:
  bool Open(const WideString& fileName) {
    PAVIFILE file = nullptr;
    if (FAILED(AVIFileOpenW(&file, ToNative(fileName), OF_READ | OF_SHARE_DENY_WRITE, nullptr))) {
      return false;
    }
    file_.reset(file);
    PAVISTREAM stream = nullptr;
    if (FAILED(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0))) return false;
    stream_.reset(stream);
    return Describe();
  }

  const VideoInfo& Info() const override { return info_; }

  bool StartDecoding() override {
    getter_.reset(AVIStreamGetFrameOpen(stream_.get(), nullptr));
    return getter_ != nullptr;
  }

  // The index counts from 0, whatever position the stream starts at. The span points into the
  // decoder's own buffer, so use or copy it before asking for the next frame. An empty span means
  // that there is no usable picture.
  ConstByteSpan Frame(int index) override {
    const LONG position = start_ + index;
    // Only uncompressed samples have a size that follows from the format; compressed ones may be
    // of any length.
    if (IsUncompressed(Format()) && StoredBytes(position) < PixelBytes(Format())) return {};
    const void* frame = AVIStreamGetFrame(getter_.get(), position);
    if (frame == nullptr) return {};
    const auto& header = *static_cast<const BITMAPINFOHEADER*>(frame);
    // The size computed below holds only for uncompressed pixels.
    if (!IsUncompressed(header)) return {};
    return {static_cast<const uint8_t*>(frame),
            static_cast<size_t>(BytesBeforePixels(header) + PixelBytes(header))};
  }

 private:
  const BITMAPINFOHEADER& Format() const { return format_.header; }

  bool Describe() {
    AVISTREAMINFOW stream{};
    LONG formatSize = sizeof format_;
    // formatSize goes in as the room available and comes back as the size of the format, which has
    // to cover the header and its colours. INT_MIN is refused because its absolute value does not
    // fit an int, and the last test keeps start_ plus a frame index within range.
    if (FAILED(AVIStreamInfoW(stream_.get(), &stream, sizeof stream)) ||
        FAILED(AVIStreamReadFormat(stream_.get(), stream.dwStart, &format_, &formatSize)) ||
        BytesBeforePixels(Format()) > formatSize || Format().biHeight == INT_MIN ||
        int64_t{stream.dwStart} + stream.dwLength > INT_MAX) {
      return false;
    }
    start_ = static_cast<LONG>(stream.dwStart);
    // Rate divided by scale is frames per second: 30000 and 1001 give 1001000 / 30000, cut to 33
    // milliseconds. A rate of 0 gives a delay of 0.
    const int64_t delay = stream.dwRate > 0 ? int64_t{1000} * stream.dwScale / stream.dwRate : 0;
    info_ = {.frameSize = {Format().biWidth, std::abs(Format().biHeight)},
             .frameCount = static_cast<int>(stream.dwLength),
             .frameMilliseconds = static_cast<int>(std::min<int64_t>(delay, INT_MAX))};
    return true;
  }

  // The service hands out whatever the file has, however short. An empty frame repeats the last.
  LONG StoredBytes(LONG position) const {
    const LONG stored = AVIStreamFindSample(stream_.get(), position, FIND_PREV | FIND_ANY);
    LONG bytes = 0;
    return SUCCEEDED(AVIStreamSampleSize(stream_.get(), stored, &bytes)) ? bytes : 0;
  }

  // Members are destroyed in reverse order: decoder, stream, file, and the service last. Keep this
  // order, since each release needs what is declared above it.
  ServiceUse service_;
  Owned<PAVIFILE, AVIFileRelease> file_;
  Owned<PAVISTREAM, AVIStreamRelease> stream_;
  Owned<PGETFRAME, AVIStreamGetFrameClose> getter_;
  struct {
    BITMAPINFOHEADER header;
    uint8_t paletteOrDecoderData[4096];
  } format_{};
  LONG start_ = 0;
  VideoInfo info_;
};

}  // namespace

std::unique_ptr<VideoFile> VideoFile::Open(const WideString& fileName) {
  auto video = std::make_unique<AviFile>();
  if (!video->Open(fileName)) return nullptr;
  return video;
}

}  // namespace kovra
