// The services behind addresses, videos and metafiles are absent here.
#include "platform/http.h"
#include "platform/metafile_player.h"
#include "platform/video_file.h"

namespace kovra {

bool HttpResponse::ServiceAvailable() { return false; }

// Ignores both arguments; the null agrees with what ServiceAvailable says.
std::unique_ptr<HttpResponse> HttpResponse::Get(const HttpRequest&, const HttpTimes&) {
  return nullptr;
}

// The same null that stands for a file without a video stream.
std::unique_ptr<VideoFile> VideoFile::Open(const WideString&) { return nullptr; }

// Draws nothing and does not consult the gate.
Played PlayEnhancedRecords(ConstByteSpan, DeviceContext, Size, RecordGate&) {
  return Played::kRefused;
}

Played PlayWindowsRecords(ConstByteSpan, Rect, DeviceContext, Size, RecordGate&) {
  return Played::kRefused;
}

Rect MeasureWindowsRecords(ConstByteSpan) { return {}; }

}  // namespace kovra
