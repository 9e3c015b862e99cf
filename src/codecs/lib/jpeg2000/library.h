// OpenJPEG's objects with owners, and its stream over one of ours.
#pragma once

#include <openjpeg.h>

#include <exception>
#include <memory>

#include "platform/stream.h"

namespace kovra {

struct OpjDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};

using OpjImage = std::unique_ptr<opj_image_t, OpjDeleter>;
using OpjCodec = std::unique_ptr<opj_codec_t, OpjDeleter>;

// The library's positions count from where the stream stands at first.
class OpjStream {
 public:
  enum class Use : uint8_t { kReading, kWriting };

  OpjStream(TStream& stream, Use use);
  OpjStream(const OpjStream&) = delete;
  OpjStream& operator=(const OpjStream&) = delete;
  ~OpjStream() { opj_stream_destroy(native_); }

  opj_stream_t* Native() const { return native_; }

  // For the result of a library call: raises what the stream raised inside it, or else EBadData.
  void Check(OPJ_BOOL succeeded) const;

 private:
  template <class Result, class Work>
  static Result Call(void* self, Result failure, Work work) noexcept;

  static OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* self);
  static OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* self);
  static OPJ_OFF_T Skip(OPJ_OFF_T count, void* self);
  static OPJ_BOOL Seek(OPJ_OFF_T position, void* self);

  TStream& stream_;
  int64_t start_;
  opj_stream_t* native_ = nullptr;
  std::exception_ptr error_;
};

}  // namespace kovra
