/*
 * Drives libjpeg through its C callbacks, which find their C++ object again through client_data.
 * For decoding, a source comes first, then SaveMarkers if the segments are wanted, then the
 * header, the start, the rows and the finish. The filler's bytes go into one source manager, from
 * which both the library and the marker reader take them, so neither loses the other's place.
 * Encoding runs the other way: the library fills a buffer, and WriteOutput empties it into the
 * stream.
 */
#include "codecs/lib/jpeg/library.h"

#include <jerror.h>

#include "model/byte_reader.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

constexpr size_t kBufferSize = 65536;

void RaiseError(j_common_ptr info) {
  // The library reports this when it is told to finish with rows left over; returning lets it
  // finish normally. Other errors must throw, since the library does not expect this callback to
  // return.
  if (info->err->msg_code == JERR_TOO_LITTLE_DATA) return;
  throw EKvJpegException(JpegMessageText(info->err->msg_code));
}

// The Huffman decoders warn when a scan's data ends early, and then decode zeros for the rest.
bool EndsInFirstRow(const jpeg_decompress_struct& info) {
  const bool inFirstRow = info.input_scan_number == 1 && info.input_iMCU_row == 0;
  // A restart marker means that only one interval was short, and that coded data can follow it.
  return inFirstRow && !IsRestartMarker(info.unread_marker);
}

// Only notes what it is told: the caller judges the warnings once the library has returned.
void CountWarning(j_common_ptr info, int level) {
  // Negative levels are warnings; the rest is trace output.
  if (level >= 0) return;
  auto& errors = static_cast<JpegErrorManager&>(*info->err);
  ++errors.num_warnings;
  errors.lastWarning = errors.msg_code;
  if (errors.msg_code == JWRN_HIT_MARKER && info->is_decompressor) {
    errors.endedInFirstRow |= EndsInFirstRow(*reinterpret_cast<j_decompress_ptr>(info));
  }
}

// The library calls this as it works, so an endless series of scans is stopped midway by an
// exception.
void LimitScans(j_common_ptr info) {
  Require(reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMostJpegScans,
          "Too many scans in a JPEG image");
}

// The library learns the colour space and the resolution from two kinds of segment.
void ExamineSegment(jpeg_decompress_struct& info, uint8_t code, ConstByteSpan payload) {
  // SaveMarkers replaces the library's own handlers for APP0 and APP14, so the fields that those
  // would set are set here.
  constexpr size_t kJfifSize = 14;
  constexpr size_t kAdobeSize = 12;
  ByteReader reader(payload, ByteOrder::kBig);
  if (code == kMarkerApp0 && payload.size() >= kJfifSize && reader.Match("JFIF\0"sv)) {
    info.saw_JFIF_marker = TRUE;
    info.JFIF_major_version = reader.U8();
    info.JFIF_minor_version = reader.U8();
    info.density_unit = reader.U8();
    info.X_density = reader.U16();
    info.Y_density = reader.U16();
  } else if (code == kMarkerApp14 && payload.size() >= kAdobeSize && reader.Match("Adobe")) {
    info.saw_Adobe_marker = TRUE;
    info.Adobe_transform = payload[kAdobeSize - 1];
  }
}

}  // namespace

std::string JpegMessageText(int code) {
  if (code < 0 || code > JWRN_TOO_MUCH_DATA) return "Corrupted";
  if (code == JMSG_COPYRIGHT || code == JMSG_VERSION) return {};
  // The loop below would give the flags two question marks, one for each value.
  if (code == JTRC_ADOBE) return "Adobe APP14 marker: version ?, flags ?, transform ?";

  std::string text = JpegErrorManager().jpeg_message_table[code];
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%')) {
    // A placeholder runs from the percent sign through any digits to one letter. In "0x%02x" the
    // prefix goes too, leaving a single "?".
    const size_t end = text.find_first_not_of("0123456789", at + 1) + 1;
    if (std::string_view(text).substr(0, at).ends_with("0x")) at -= 2;
    text.replace(at, end - at, "?");
  }
  return text;
}

J_DCT_METHOD LibraryDctMethod(JpegDctKind kind) {
  if (kind == JpegDctKind::kFast) return JDCT_IFAST;
  return kind == JpegDctKind::kFloat ? JDCT_FLOAT : JDCT_ISLOW;
}

JpegErrorManager::JpegErrorManager() : jpeg_error_mgr() {
  // Fills in the default handlers, so it must come before the three replacements.
  jpeg_std_error(this);
  error_exit = RaiseError;
  emit_message = CountWarning;
  output_message = [](j_common_ptr) {};
}

JpegDecompressor::JpegDecompressor() {
  source_.init_source = source_.term_source = [](j_decompress_ptr) {};
  source_.resync_to_restart = jpeg_resync_to_restart;
  source_.fill_input_buffer = [](j_decompress_ptr info) -> boolean {
    Of(info).FillInput();
    return TRUE;
  };
  source_.skip_input_data = [](j_decompress_ptr info, long count) {
    // A skip can span several buffers: 70000 bytes take a full one of 65536 and 4464 of the next.
    // Past the end, each refill brings a two-byte marker, so the loop still ends.
    while (count > 0) {
      count -= static_cast<long>(Of(info).TakeInput(static_cast<size_t>(count)).size());
    }
  };
  monitor_.progress_monitor = LimitScans;

  // Creation clears the structure except for these two fields, so they are set before it, and the
  // source and monitor after it.
  info_.err = &errors_;
  info_.client_data = this;
  try {
    jpeg_create_decompress(&info_);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    jpeg_destroy_decompress(&info_);
    throw;
  }
  info_.src = &source_;
  info_.progress = &monitor_;
}

JpegDecompressor::~JpegDecompressor() { jpeg_destroy_decompress(&info_); }

JpegDecompressor& JpegDecompressor::Of(j_decompress_ptr info) {
  return *static_cast<JpegDecompressor*>(info->client_data);
}

void JpegDecompressor::JpegSetStreamSource(TStream& stream) {
  // The stream is held by reference and must outlive the reading.
  JpegSetFillInputBuffer([this, &stream] {
    const int64_t remaining = stream.Remaining();
    if (remaining <= 0) return ConstByteSpan();
    if (const ConstByteSpan memory = stream.Memory(); !memory.empty()) {
      // The whole unread tail is handed over at once without a copy; moving to the end makes the
      // next call report that nothing is left.
      stream.Seek(0, soEnd);
      return memory.last(static_cast<size_t>(remaining));
    }
    buffer_.resize(kBufferSize);
    return ConstByteSpan(buffer_).first(stream.Read(buffer_));
  });
}

void JpegDecompressor::JpegSetFillInputBuffer(Filler filler) {
  filler_ = std::move(filler);
  // Makes the next read ask the new filler at once.
  source_.bytes_in_buffer = 0;
  ranDry_ = false;
}

std::optional<size_t> JpegDecompressor::UnreadBytes() const {
  // What the buffer holds now is the made-up marker, not bytes of the source.
  if (ranDry_) return {};
  return source_.bytes_in_buffer;
}

// The library's own list takes quadratic time to build, which a file of empty segments could abuse.
void JpegDecompressor::SaveMarkers(TKvMarkerList& markers) {
  markers_ = &markers;
  const auto read = [](j_decompress_ptr info) -> boolean {
    Of(info).ReadMarker();
    return TRUE;
  };
  jpeg_set_marker_processor(&info_, kMarkerComment, read);
  for (int code = kMarkerApp0; code <= kMarkerApp15; ++code) {
    jpeg_set_marker_processor(&info_, code, read);
  }
}

void JpegDecompressor::JpegReadHeader(bool requireImage) {
  // Without a required image, a stream that holds only tables is accepted.
  jpeg_read_header(&info_, requireImage);
  // The output colours can only be changed between reading the header and starting.
  if (info_.jpeg_color_space == JCS_YCbCr) info_.out_color_space = JCS_EXT_BGR;
}

void JpegDecompressor::JpegStartDecompress() { jpeg_start_decompress(&info_); }

void JpegDecompressor::JpegReadScanlines(ByteSpan row) {
  Require(row.size() >= size_t{info_.output_width} * info_.output_components, "Row too short");
  JSAMPROW samples = row.data();
  // After the last row the library returns 0 rows, which becomes an exception here.
  Require(jpeg_read_scanlines(&info_, &samples, 1) == 1, "No more rows in the JPEG image");
}

void JpegDecompressor::JpegFinishDecompress() { jpeg_finish_decompress(&info_); }

void JpegDecompressor::FillInput() {
  // Static, because the library goes on reading these bytes after the call returns.
  static constexpr uint8_t kEndOfImage[] = {0xFF, JPEG_EOI};
  ConstByteSpan bytes = filler_();
  if (bytes.empty()) {
    bytes = kEndOfImage;
    ranDry_ = true;
  }
  source_.next_input_byte = bytes.data();
  source_.bytes_in_buffer = bytes.size();
}

// Gives one contiguous piece, perhaps shorter than asked, that is valid until the next refill.
ConstByteSpan JpegDecompressor::TakeInput(size_t most) {
  if (source_.bytes_in_buffer == 0) FillInput();
  const ConstByteSpan bytes(source_.next_input_byte, std::min(most, source_.bytes_in_buffer));
  source_.next_input_byte += bytes.size();
  source_.bytes_in_buffer -= bytes.size();
  return bytes;
}

Bytes JpegDecompressor::ReadInput(size_t count) {
  Bytes bytes(count);
  // Each pass takes at least one byte. Data that ends early is filled up with repeated
  // end-of-image markers, so the result has the full size.
  for (ByteSpan rest = bytes; !rest.empty();) {
    rest = rest.subspan(CopyBytes(rest, TakeInput(rest.size())));
  }
  return bytes;
}

void JpegDecompressor::ReadMarker() {
  constexpr size_t kLengthSize = 2;
  const size_t length = Load<uint16_t>(ReadInput(kLengthSize).data(), ByteOrder::kBig);
  // The length counts its own two bytes: 16 means a payload of 14, and 0 or 1 cannot be valid.
  if (length < kLengthSize) return;
  const auto code = static_cast<uint8_t>(info_.unread_marker);
  const Bytes payload = ReadInput(length - kLengthSize);
  ExamineSegment(info_, code, payload);
  markers_->AddMarker(code, payload);
}

JpegCompressor::JpegCompressor(TStream& dest) : dest_(dest), buffer_(kBufferSize) {
  // Writes nothing, and only points the library at the empty buffer.
  destination_.init_destination = [](j_compress_ptr info) { Of(info).WriteOutput(0); };
  destination_.empty_output_buffer = [](j_compress_ptr info) -> boolean {
    // The library wants the whole buffer written here, whatever its free count says.
    Of(info).WriteOutput(kBufferSize);
    return TRUE;
  };
  destination_.term_destination = [](j_compress_ptr info) {
    // The last part is what was used: with 65000 bytes free, 536 are written.
    Of(info).WriteOutput(kBufferSize - info->dest->free_in_buffer);
  };

  info_.err = &errors_;
  info_.client_data = this;
  try {
    jpeg_create_compress(&info_);
  } catch (...) {
    jpeg_destroy_compress(&info_);
    throw;
  }
  info_.dest = &destination_;
}

JpegCompressor::~JpegCompressor() { jpeg_destroy_compress(&info_); }

JpegCompressor& JpegCompressor::Of(j_compress_ptr info) {
  return *static_cast<JpegCompressor*>(info->client_data);
}

void JpegCompressor::WriteOutput(size_t count) {
  dest_.WriteBuffer(ConstByteSpan(buffer_).first(count));
  destination_.next_output_byte = buffer_.data();
  destination_.free_in_buffer = buffer_.size();
}

}  // namespace kovra
