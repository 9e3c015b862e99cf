/*
 * Decodes TIFF data from memory with libtiff, through callbacks that read a span instead of a
 * file. Open ties a MemoryFile to the callbacks and to a handler that counts errors and warnings
 * alike. Both readers judge the result by that count as well as by what the read calls return. The
 * MemoryFile and its bytes must outlive the TIFF handle.
 */
#include "support/posix/libtiff_rows.h"

#include <tiffio.h>

#include <cstring>

namespace kovra {
namespace {

struct MemoryFile {
  ConstByteSpan bytes;
  toff_t position = 0;
  int complaints = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = FileOf(handle);
  // A position past the end leaves nothing to read, where a plain subtraction would wrap round. Of
  // 100 bytes, a read of 20 at 90 gets 10, and one at 120 gets 0.
  const toff_t count = std::min<toff_t>(
      size, file.bytes.size() - std::min<toff_t>(file.position, file.bytes.size()));
  if (count > 0) std::memcpy(buffer, file.bytes.data() + file.position, count);
  file.position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  const toff_t base = whence == SEEK_CUR   ? file.position
                      : whence == SEEK_END ? file.bytes.size()
                                           : 0;
  // A position past the end is accepted here, and ReadProc then returns 0 bytes.
  return file.position = base + offset;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return FileOf(handle).bytes.size(); }

int Complain(TIFF*, void* handle, const char*, const char*, va_list) {
  ++FileOf(handle).complaints;
  return 1;  // handled: nothing reaches the console
}

TIFF* Open(MemoryFile& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, Complain, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Complain, &file);
  // "m" keeps libtiff from mapping the file, which these procedures cannot.
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                 SizeProc, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

}  // namespace

LibtiffRows ReadWithLibtiff(ConstByteSpan bytes) {
  LibtiffRows result;
  MemoryFile file{.bytes = bytes};
  TIFF* tiff = Open(file);
  if (tiff == nullptr) return result;
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  const size_t rowBytes = (width + 7) / 8;
  // The row is inverted over rowBytes below, so the buffer holds at least that many even if
  // libtiff reports a shorter scanline.
  Bytes row(std::max<size_t>(TIFFScanlineSize(tiff), rowBytes));
  // Only what the data says counts, not tags that libtiff does not know.
  file.complaints = 0;
  // Once false it stays false, so cleanRows is the length of the unbroken run at the top and not a
  // count of all good rows.
  bool clean = true;
  for (uint32_t y = 0; y < height; ++y) {
    // What a failed read leaves unwritten then comes out white, and not as the row before.
    std::fill(row.begin(), row.end(), 0);
    const bool read = TIFFReadScanline(tiff, row.data(), y) == 1;
    clean = clean && read && file.complaints == 0;
    if (clean) ++result.cleanRows;
    // libtiff gives 1 for black, as the file has it.
    Bytes ours(rowBytes);
    for (size_t i = 0; i < rowBytes; ++i) ours[i] = static_cast<uint8_t>(~row[i]);
    // The inversion does not settle the padding bits, so they are set here. A width of 10 uses 2
    // bits of the last byte, and 0xFF >> 2 = 0x3F sets the other six.
    if (width % 8 != 0) ours.back() |= static_cast<uint8_t>(0xFF >> width % 8);
    result.rows.push_back(std::move(ours));
    // The row that failed has already been added, so there can be more rows than clean ones.
    if (!read) break;
  }
  TIFFClose(tiff);
  return result;
}

Bytes ReadStripWithLibtiff(ConstByteSpan bytes) {
  MemoryFile file{.bytes = bytes};
  TIFF* tiff = Open(file);
  if (tiff == nullptr) return {};
  Bytes strip(TIFFStripSize(tiff));
  // A strip that comes out shorter than its full size counts as a failure.
  const bool read =
      TIFFReadEncodedStrip(tiff, 0, strip.data(), std::ssize(strip)) == std::ssize(strip);
  TIFFClose(tiff);
  // The count was not reset after opening, so a warning about a tag also makes the result empty.
  return read && file.complaints == 0 ? strip : Bytes{};
}

}  // namespace kovra
