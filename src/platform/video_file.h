// The frames of an AVI file, decoded by the system's video-file service, which only Windows has.
#pragma once

#include <memory>

#include "platform/bytes.h"
#include "platform/geometry.h"
#include "platform/text.h"

namespace kovra {

struct VideoInfo {
  Size frameSize;
  int frameCount = 0;
  int frameMilliseconds = 0;
};

class VideoFile {
 public:
  // Opens the first video stream. Null when there is none.
  static std::unique_ptr<VideoFile> Open(const WideString& fileName);
  virtual ~VideoFile() = default;

  virtual const VideoInfo& Info() const = 0;

  // Takes the memory for a frame. False when the system has no decoder for the stream.
  virtual bool StartDecoding() = 0;

  // A packed bitmap that lasts until the next call; empty when the frame cannot be had.
  virtual ConstByteSpan Frame(int index) = 0;
};

}  // namespace kovra
