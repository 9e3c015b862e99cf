// The engine's loads of single frames from an AVI file.
#include "io/image_io.h"
#include "model/dib_bitmap.h"
#include "model/resolution.h"
#include "model/size_gate.h"
#include "platform/file_stream.h"
#include "proc/dib_transfer.h"

namespace kovra {
namespace {

// No video coding gets more pixels than these out of one byte of a whole frame.
constexpr Density kVideoDensity = Density::WithMargin(1024);

std::unique_ptr<VideoFile> OpenVideo(const WideString& fileName) {
  std::unique_ptr<VideoFile> video = VideoFile::Open(fileName);
  Require(video != nullptr, "The file has no video");
  // Runs before StartDecoding, so that a small file that declares huge frames is refused first.
  RequirePlausibleSize(TKvWideFileStream(fileName).Size(), video->Info().frameSize, kVideoDensity);
  Require(video->StartDecoding(), "The video cannot be decoded");
  return video;
}

}  // namespace

int TImageIO::OpenAVIFile(const WideString& fileName) {
  CloseAVIFile();
  ClearAborting();
  Params.FileName = fileName;
  Params.FileType = iifUnknown;
  // Cleared first, so that a failed opening returns 0.
  Params.AviFrameCount = 0;
  AbortOnBadData(NewProgressRecord(), [&] {
    video_ = OpenVideo(fileName);
    Params.AviFrameCount = video_->Info().frameCount;
    Params.AviFrameDelay = 0;
  });
  return Params.AviFrameCount;
}

void TImageIO::CloseAVIFile() {
  // A frame load still queued may use video_. On the worker itself, as when LoadFromAVIFile runs
  // there, Wait returns at once.
  thread_.Wait();
  video_.reset();
}

void TImageIO::LoadFromAVI(int frameIndex) {
  Start([=, this] { RunAndFinish([&] { ReadAVIFrame(frameIndex); }); });
}

void TImageIO::LoadFromAVIFile(const WideString& fileName) {
  RunAndFinish([&] {
    OpenAVIFile(fileName);
    ReadAVIFrame(Params.ImageIndex);
    CloseAVIFile();
    // Set last, because OpenAVIFile sets the type to iifUnknown.
    Params.FileType = iifAVI;
  });
}

void TImageIO::ReadAVIFrame(int frameIndex) {
  if (!MakeConsistentBitmap()) return;
  AbortOnBadData(NewProgressRecord(), [&] {
    // The pointer is tested first, as no file may be open; frames count from 0.
    Require(video_ && frameIndex >= 0 && frameIndex < video_->Info().frameCount, "No such frame");
    Params.AviFrameCount = video_->Info().frameCount;
    Params.AviFrameDelay = video_->Info().frameMilliseconds;

    const ConstByteSpan frame = video_->Frame(frameIndex);
    Require(!frame.empty(), "The frame cannot be decoded");
    TKvDibbitmap canvas;
    const auto [bits, drawn] = CopyDIBToDibbitmap(frame, canvas);
    Require(drawn, "The frame cannot be drawn");
    KvBitmap()->CopyFromTKvDibbitmap(&canvas);

    // Wipes what the last image left before DescribeImage fills in the new values.
    Params.ResetInfo();
    // Up to 8 bits count as one sample, more as three: 4 bits give 1 sample of 4, 15 give 3 of 5,
    // 24 give 3 of 8.
    DescribeImage(Params, KvBitmap()->GetSize(), bits == 15 ? 5 : std::min(bits, 8),
                  bits <= 8 ? 1 : 3);
    Update();
  });
}

}  // namespace kovra
