// What binds libjpeg to this library: its errors become exceptions, and its data flows in streams.
#pragma once

#include <cstdio>  // jpeglib.h needs it first.
#include <functional>
#include <optional>
#include <string>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "model/format_fields.h"
#include "model/work_budget.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace kovra {

// Every scan is a pass over the whole image, and needs only a few bytes of the file.
inline constexpr int kMostJpegScans = 256;

// The work of decoding one block of 8 x 8 in one scan, charged for the blocks of every scan's own
// components before the library decodes any. The costliest scans, refinements of every
// coefficient, take 60 to 90 ns a block, so that the call's budget holds 20 million blocks. The
// scripts of encoders spend 6 to 24 blocks on each block of the luminance, which leaves room for
// progressive photographs of 50 to 200 megapixels.
inline constexpr WorkUnits kWorkPerScanBlock = 100;

// The eight restart markers stand within a scan's coded data.
constexpr bool IsRestartMarker(int code) { return code >= JPEG_RST0 && code < JPEG_RST0 + 8; }

struct JpegScans {
  int count = 0;
  int64_t blocks = 0;
};

// The scans of the JPEG data from the stream's position, which stays as it is, and the blocks that
// they decode, for the components of the frame that the library read. They are counted without
// decoding them, until there are too many scans or more blocks than the call has work left for.
JpegScans CountJpegScans(TStream& stream, const jpeg_decompress_struct& frame);

// Whether entropy-coded data starts at the stream's position, which stays as it is, before the
// next marker other than a restart.
bool StartsWithCodedData(TStream& stream);

struct EKvJpegException : EBadData {
  using EBadData::EBadData;
};

// The library's text for a message code, with "?" for every value that it would insert.
std::string JpegMessageText(int code);

J_DCT_METHOD LibraryDctMethod(JpegDctKind kind);

// Raises EKvJpegException for an error, counts warnings, and prints nothing. A warning never
// raises: it is noted, for the caller to judge after the library has returned.
struct JpegErrorManager : jpeg_error_mgr {
  JpegErrorManager();

  int lastWarning = 0;
  bool endedInFirstRow = false;  // The first scan's data ended within its first row of blocks.
};

// Decodes one image. YCbCr data arrives as blue, green, red; other data as the library chooses.
// Data that ends early gets an end-of-image marker, so the library makes up the rest and warns.
class JpegDecompressor {
 public:
  // Gives the next bytes, which must last until it is asked again, or none at the end.
  using Filler = std::function<ConstByteSpan()>;

  JpegDecompressor();
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;
  ~JpegDecompressor();

  // Both drop the bytes that the last source left.
  void JpegSetStreamSource(TStream& stream);
  void JpegSetFillInputBuffer(Filler filler);

  // The bytes that the source gave and the library has not yet taken, unless it ran dry.
  std::optional<size_t> UnreadBytes() const;

  // From now on the application and comment segments are added to this list.
  void SaveMarkers(TKvMarkerList& markers);

  void JpegReadHeader(bool requireImage);
  void JpegStartDecompress();

  int JpegOutputWidth() const { return static_cast<int>(info_.output_width); }
  int JpegOutputHeight() const { return static_cast<int>(info_.output_height); }
  int JpegOutputComponents() const { return info_.output_components; }
  int JpegOutputScanline() const { return static_cast<int>(info_.output_scanline); }

  // Decodes the next row.
  void JpegReadScanlines(ByteSpan row);

  // Rows that were not read are no error.
  void JpegFinishDecompress();

  jpeg_decompress_struct& Info() { return info_; }
  int WarningCount() const { return static_cast<int>(errors_.num_warnings); }
  int LastWarning() const { return errors_.lastWarning; }
  // Whether the rows so far are made up nearly whole, for want of data.
  bool EndedInFirstRow() const { return errors_.endedInFirstRow; }

 private:
  static JpegDecompressor& Of(j_decompress_ptr info);

  void FillInput();
  ConstByteSpan TakeInput(size_t most);
  Bytes ReadInput(size_t count);
  void ReadMarker();

  JpegErrorManager errors_;
  jpeg_source_mgr source_{};
  jpeg_progress_mgr monitor_{};
  jpeg_decompress_struct info_{};
  Filler filler_;
  Bytes buffer_;
  TKvMarkerList* markers_ = nullptr;
  bool ranDry_ = false;
};

// Encodes one image into a stream. A short write raises EWriteError.
class JpegCompressor {
 public:
  explicit JpegCompressor(TStream& dest);
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;
  ~JpegCompressor();

  jpeg_compress_struct& Info() { return info_; }

 private:
  static JpegCompressor& Of(j_compress_ptr info);

  void WriteOutput(size_t count);

  TStream& dest_;
  Bytes buffer_;
  JpegErrorManager errors_;
  jpeg_destination_mgr destination_{};
  jpeg_compress_struct info_{};
};

}  // namespace kovra
