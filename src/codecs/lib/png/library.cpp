/*
 * Creates libpng's pair of structures for reading or writing and frees them again. Errors leave
 * the library as EBadData: a read error carries its message, a write error a fixed text, and
 * warnings are dropped.
 */
#include "codecs/lib/png/library.h"

#include <new>

#include "platform/exceptions.h"

namespace kovra {
namespace {

[[noreturn]] void RaiseReadError(png_struct*, const char* message) { throw EBadData(message); }
[[noreturn]] void RaiseWriteError(png_struct*, const char*) {
  throw EBadData("Error on creating PNG");
}
void IgnoreWarning(png_struct*, const char*) {}

}  // namespace

PngHandles::PngHandles(Use use) : use_(use) {
  png_ =
      use == Use::kRead
          ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseReadError, IgnoreWarning)
          : png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseWriteError, IgnoreWarning);
  info_ = png_create_info_struct(png_);
  // A null png_ gives a null info_ too, so one test covers both. A constructor that throws runs no
  // destructor, hence Destroy here.
  if (info_ == nullptr) {
    Destroy();
    throw std::bad_alloc();
  }
  // The size gate judges an image's size better than a fixed limit, and palettes are padded.
  png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_check_for_invalid_index(png_, 0);
}

void PngHandles::Destroy() {
  if (use_ == Use::kRead) {
    png_destroy_read_struct(&png_, &info_, nullptr);
  } else {
    png_destroy_write_struct(&png_, &info_);
  }
}

}  // namespace kovra
