/*
 * Lets OpenJPEG read and write one of our streams through four static callbacks, which get their
 * OpjStream back from the user data pointer. An exception raised inside a callback is kept in
 * error_ and becomes the failure value that the library expects. Check, called on the result of a
 * library call, raises it again once the C code has returned.
 */
#include "codecs/lib/jpeg2000/library.h"

#include <new>

#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr OPJ_SIZE_T kBufferSize = 64 << 10;
constexpr auto kNoMoreBytes = static_cast<OPJ_SIZE_T>(-1);

}  // namespace

OpjStream::OpjStream(TStream& stream, Use use) : stream_(stream), start_(stream.Position()) {
  const int64_t length = stream.Remaining();
  native_ = opj_stream_create(kBufferSize, use == Use::kReading);
  if (native_ == nullptr) throw std::bad_alloc();
  opj_stream_set_user_data(native_, this, nullptr);
  // Counts from the present position, as the positions that Seek gets do, so the library's idea of
  // the end fits start_.
  opj_stream_set_user_data_length(native_, static_cast<OPJ_UINT64>(length));
  opj_stream_set_read_function(native_, Read);
  opj_stream_set_write_function(native_, Write);
  opj_stream_set_skip_function(native_, Skip);
  opj_stream_set_seek_function(native_, Seek);
}

void OpjStream::Check(OPJ_BOOL succeeded) const {
  // The kept exception goes first, since it names the cause where the library's result only tells
  // of a failure.
  if (error_) std::rethrow_exception(error_);
  Require(succeeded, "JPEG 2000 coding failed");
}

// An exception that passed through the library would leave its memory behind.
template <class Result, class Work>
Result OpjStream::Call(void* self, Result failure, Work work) noexcept {
  OpjStream& binding = *static_cast<OpjStream*>(self);
  try {
    return work(binding);
  } catch (...) {
    binding.error_ = std::current_exception();
    return failure;
  }
}

OPJ_SIZE_T OpjStream::Read(void* buffer, OPJ_SIZE_T count, void* self) {
  return Call(self, kNoMoreBytes, [&](OpjStream& binding) {
    const size_t read = binding.stream_.Read({static_cast<uint8_t*>(buffer), count});
    // The library knows the end of the data by this value and not by a count of zero.
    return read > 0 ? read : kNoMoreBytes;
  });
}

OPJ_SIZE_T OpjStream::Write(void* buffer, OPJ_SIZE_T count, void* self) {
  return Call(self, kNoMoreBytes, [&](OpjStream& binding) {
    binding.stream_.WriteBuffer({static_cast<uint8_t*>(buffer), count});
    return count;
  });
}

OPJ_OFF_T OpjStream::Skip(OPJ_OFF_T count, void* self) {
  return Call(self, OPJ_OFF_T{-1}, [&](OpjStream& binding) {
    binding.stream_.Seek(count, soCurrent);
    return count;
  });
}

OPJ_BOOL OpjStream::Seek(OPJ_OFF_T position, void* self) {
  return Call(self, OPJ_FALSE, [&](OpjStream& binding) {
    // With start_ at 100, the library's position 20 is byte 120 of the stream.
    binding.stream_.SetPosition(binding.start_ + position);
    return OPJ_TRUE;
  });
}

}  // namespace kovra
