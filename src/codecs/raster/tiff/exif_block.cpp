/*
 * Turns EXIF fields and a thumbnail into a block of bytes and back by running the TIFF encoder and
 * decoder over a small structure of their own. The first directory carries the fields and the
 * second the thumbnail. Decoded fields land in a scratch TIOParamsVals, and CopyEXIFParams() picks
 * what may reach the image. The fields are read before the thumbnail, and both passes start at the
 * same header, which is why each restores the stream's position. An XMP packet merely gains or
 * loses its prefix.
 */
#include "codecs/raster/tiff/exif_block.h"

#include "codecs/raster/tiff/directory.h"
#include "codecs/raster/tiff/exif_tags.h"
#include "codecs/raster/tiff/tiff.h"
#include "model/byte_writer.h"
#include "model/params.h"
#include "proc/orientation.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

// The sv suffix makes the two zeros part of the length, which is 6.
constexpr std::string_view kExifIdentifier = "Exif\0\0"sv;
// Ends just before the version number in kXmpIdentifier, so packets of other versions are accepted
// too.
constexpr size_t kXmpUnversionedLength = 24;

// Each reads the structure at the stream's position, and keeps the position. Damage is no failure
// of the image that the block belongs to.

void ReadFields(TStream& stream, TIOParamsVals& params) {
  const PositionKeeper keeper(stream);
  TIOParamsVals fields;
  TKvBitmap unused;
  LocalProgress progress;
  DecodeTIFF(stream, unused, fields, progress, true);
  CopyEXIFParams(fields, params);
  // CopyEXIFParams() leaves this flag alone, so it is set here, even if the decoder reported an
  // abort.
  params.ExifPresent = true;
}

bool ReadThumbnail(TStream& stream, int page, TKvBitmap& thumbnail) {
  const PositionKeeper keeper(stream);
  TIOParamsVals params;
  params.SetImageIndex(page);
  LocalProgress progress;
  thumbnail.FreeImage();
  DecodeTIFF(stream, thumbnail, params, progress, false,
             {.IgnoreAlpha = true, .ThumbnailMode = true});
  // True says only that the decoder did not abort; the caller still has to look for an empty
  // picture.
  return !progress.Aborted();
}

void Encode(TStream& stream, const TKvBitmap* bitmap, TIOParamsVals& params, bool append) {
  LocalProgress progress;
  stream.SetPosition(0);
  EncodeTIFF(stream, bitmap, params, progress, append);
  // Without the first directory there is no block, but an abort while appending is passed over,
  // because the fields already stand in the stream.
  if (progress.Aborted() && !append) throw std::bad_alloc();
}

// The record holds the thumbnail upright, but a reader turns it by the image's orientation.
TKvBitmap TurnedLikeTheImage(const TKvBitmap& thumbnail, int orientation) {
  // Only the two quarter turns do not undo themselves.
  constexpr int kRightTop = 6;
  constexpr int kLeftBottom = 8;
  TKvBitmap turned = thumbnail.ConvertedCopy(kv24RGB);
  // For orientation 6 the thumbnail is stored turned by 8, and the reader's turn by 6 sets it
  // upright again.
  ApplyEXIFOrientation(turned, orientation == kRightTop     ? kLeftBottom
                               : orientation == kLeftBottom ? kRightTop
                                                            : orientation);
  return turned;
}

// The fields, and the thumbnail as a second directory.
Bytes EncodeBlock(const TIOParamsVals& fields, const TIOParamsVals& image,
                  const TKvBitmap* thumbnail) {
  TMemoryStream stream;
  TIOParamsVals written;
  written.Assign(fields);
  Encode(stream, nullptr, written, false);
  if (thumbnail != nullptr) {
    // Starts from fresh parameters, so that the second directory does not repeat the fields.
    TIOParamsVals second;
    second.SetImageIndex(1);
    second.SetDpi(image.DpiX, image.DpiY);
    second.TiffCompression = TiffCompressionKind::kOldJpeg;
    const TKvBitmap stored = TurnedLikeTheImage(*thumbnail, image.TiffOrientation);
    Encode(stream, &stored, second, true);
  }
  // The identifier is put in front last, since the offsets inside count from the TIFF header and
  // not from the start of the payload.
  return ByteWriter().Text(kExifIdentifier).Append(stream.Memory()).Release();
}

// Besides TIFF's own, the versions that two kinds of camera put into the header.
bool IsPlausibleHeader(ConstByteSpan bytes, int64_t streamSize) {
  constexpr int kVersions[] = {tiff::kVersion, 0x4F52, 0x5352};
  if (!tiff::MarkedByteOrder(bytes)) return false;
  ByteReader reader(bytes);
  const std::optional<tiff::Header> header = tiff::ReadHeader(reader);
  return header && std::ranges::count(kVersions, header->version) > 0 &&
         header->firstOffset <= INT32_MAX && header->firstOffset < streamSize;
}

}  // namespace

void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& dest) {
  static_cast<ExifFields&>(dest) = source;
  static_cast<GpsFields&>(dest) = source;
  if (!source.TiffImageDescription.empty()) {
    dest.ExifImageDescription = source.TiffImageDescription;
  }
  // The setters that make a field present only for what the source has.
  if (source.ExifOrientation.Present()) {
    dest.SetExifOrientation(source.ExifOrientation);
  } else {
    dest.SetTiffOrientation(source.TiffOrientation);
  }
  // The whole dots go in first, 72 for 72.5; the setters below then supply the exact values.
  dest.SetDpi(Trunc(source.ExifXResolution), Trunc(source.ExifYResolution));
  if (source.ExifXResolution.Present()) dest.SetExifXResolution(source.ExifXResolution);
  if (source.ExifYResolution.Present()) dest.SetExifYResolution(source.ExifYResolution);
}

Bytes SaveEXIFToBuffer(const TIOParamsVals& params, size_t mostBytes) {
  const TKvBitmap* thumbnail =
      params.ExifThumbnail && !params.ExifThumbnail->IsEmpty() ? &*params.ExifThumbnail : nullptr;
  if (!tiff::HasExifFields(params) && thumbnail == nullptr) return {};
  Bytes block = EncodeBlock(params, params, thumbnail);
  if (block.size() <= mostBytes) return block;

  TIOParamsVals fields;
  fields.Assign(params);
  // The first round drops only the thumbnail. Each further one gives up a field of the copy, until
  // the block fits or nothing is left to drop.
  do {
    block = EncodeBlock(fields, params, nullptr);
  } while (block.size() > mostBytes && tiff::DropLargestExifField(fields));
  return block.size() <= mostBytes ? block : Bytes();
}

bool LoadEXIFFromBuffer(ConstByteSpan payload, TIOParamsVals& params) {
  if (!IsEXIFBlock(payload)) return false;
  // Skipping the identifier puts the TIFF header at position 0, where its offsets count from. The
  // minimum keeps subspan() within a shorter payload.
  TKvMemStream stream(payload.subspan(std::min(kExifIdentifier.size(), payload.size())));
  ReadFields(stream, params);
  TKvBitmap& thumbnail = params.GetExifThumbnail();
  ReadThumbnail(stream, 1, thumbnail);
  // Needs the orientation that ReadFields() has just brought.
  if (!thumbnail.IsEmpty()) ApplyEXIFOrientation(thumbnail, params.TiffOrientation);
  return true;
}

int64_t FindTIFFHeader(TStream& stream) {
  constexpr size_t kSearchLength = 128 << 10;
  const int64_t streamSize = stream.Size();
  const Bytes bytes = PeekBytes(stream, kSearchLength);
  // Tries every byte position, as the header need not be aligned.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (IsPlausibleHeader(std::span(bytes).subspan(i), streamSize)) return static_cast<int64_t>(i);
  }
  return -1;
}

void LoadEXIFFromTIFFStream(TStream& stream, TIOParamsVals& params) {
  ReadFields(stream, params);
  TKvBitmap& thumbnail = params.GetExifThumbnail();
  const auto isBlank = [&] { return thumbnail.IsEmpty() || thumbnail.IsAllZero(); };
  // An all-zero picture counts as none, so the second directory gets its turn.
  if (ReadThumbnail(stream, 0, thumbnail) && !isBlank()) return;
  ReadThumbnail(stream, 1, thumbnail);
  if (isBlank()) thumbnail.FreeImage();
}

std::optional<std::string_view> GetXMPPacket(ConstByteSpan payload) {
  const std::string_view text = AsText(payload);
  const size_t end = text.find('\0');
  if (text.size() <= kXmpIdentifier.size() || end == std::string_view::npos ||
      !text.starts_with(kXmpIdentifier.substr(0, kXmpUnversionedLength))) {
    return std::nullopt;
  }
  // The prefix ends at the first zero byte, whatever its length. The result is a view into the
  // payload, which must outlive it, and may be empty.
  return text.substr(end + 1);
}

bool LoadXMPFromBuffer(ConstByteSpan payload, TIOParamsVals& params) {
  const std::optional<std::string_view> packet = GetXMPPacket(payload);
  if (packet) params.XmpInfo = *packet;
  return packet.has_value();
}

Bytes SaveXMPToBuffer(const TIOParamsVals& params) { return SaveXMPToBuffer(params.XmpInfo); }

Bytes SaveXMPToBuffer(std::string_view packet) {
  return ByteWriter().Text(kXmpIdentifier).Text(packet).Release();
}

}  // namespace kovra
