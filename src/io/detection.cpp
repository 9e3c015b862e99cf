/*
 * Works out an image's format from its content and, for files, from the extension too. Content
 * goes through fixed signatures, then the built-in tests in a set order, then the tests in the
 * format table, and last the camera raw test; the first match wins. DetectFileFormat then weighs
 * the result against the table's row for the extension. Exceptions raised while the content is
 * examined turn into iifUnknown.
 */
#include "io/detection.h"

#include "codecs/raster/pcx/header.h"
#include "io/built_in_codec.h"
#include "io/file_formats.h"
#include "model/byte_reader.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

constexpr int kGifHeaderSize = 13;
constexpr int kBmpFileHeaderSize = 14;

// Some of these tests are loose, so their order matters.
constexpr TKvImageFormat kTestOrder[] = {iifTIFF, iifPNG,  iifDICOM, iifICO, iifCUR, iifTGA,
                                         iifPXM,  iifJPEG, iifJP2,   iifJ2K, iifAVI, iifDCX,
                                         iifWMF,  iifEMF,  iifPSD,   iifKVV, iifLYR, iifALL};

// The formats that their first few bytes give away.
TKvImageFormat DetectBySignature(TStream& stream) {
  const int64_t size = stream.Size();
  const Bytes head = PeekBytes(stream, kPcxHeaderSize);
  // The stream must hold more than the bare header, and the peek must have delivered all of it: a
  // GIF of exactly 13 bytes is not recognised. This check also guards the indexing of head below.
  const auto exceeds = [&](int header) { return size > header && std::ssize(head) >= header; };
  const auto tagged = [&](const StreamHeaderRule& rule) {
    return exceeds(kStreamHeaderSize) && HasStreamTag(head, rule.tag);
  };

  if (tagged(kJpegStreamHeader)) return iifJPEG;
  if (exceeds(kGifHeaderSize) && AsText(head).starts_with("GIF")) return iifGIF;
  if (tagged(kPcxStreamHeader)) return iifPCX;
  if (exceeds(kShortStreamHeaderSize) && HasStreamTag(head, kPcxStreamHeader.shortTag))
    return iifPCX;
  if (exceeds(kBmpFileHeaderSize) && AsText(head).starts_with("BM")) return iifBMP;
  // Two bytes are weak evidence, so this test comes after the tags and the GIF and BMP signatures.
  if (exceeds(kPcxHeaderSize) && head[0] == kPcxManufacturer && head[1] <= kLastPcxVersion)
    return iifPCX;
  if (tagged(kTiffStreamHeader)) return iifTIFF;
  return iifUnknown;
}

bool CodecClaims(TStream& stream, TKvImageFormat type) {
  const auto detect = type == iifAVI ? DetectAVI : CodecOf(type).detect;
  // Each test may move the stream, and the next one has to start from the same position.
  const PositionKeeper keeper(stream);
  return detect != nullptr && detect(stream);
}

TKvImageFormat DetectByContent(TStream& stream) {
  if (const TKvImageFormat type = DetectBySignature(stream); type != iifUnknown) return type;
  for (const TKvImageFormat type : kTestOrder) {
    if (CodecClaims(stream, type)) return type;
  }
  // These tests see only data that no built-in test above has claimed.
  for (const TKvFileFormatEntry& row : FileFormatTable()) {
    const PositionKeeper keeper(stream);
    if (row.TestProc != nullptr && row.TestProc(stream, row.FileType)) return row.FileType;
  }
  // Some cameras are known by nothing but the size of their files.
  return CodecClaims(stream, iifCameraRAW) ? iifCameraRAW : iifUnknown;
}

TKvImageFormat DetectFileContent(const WideString& fileName) {
  try {
    TKvWideFileStream stream(fileName);
    return DetectStreamFormat(stream);
  } catch (...) {
    return iifUnknown;
  }
}

}  // namespace

TKvImageFormat DetectStreamFormat(TStream& stream) {
  try {
    return DetectByContent(stream);
  } catch (...) {
    return iifUnknown;
  }
}

TKvImageFormat DetectFileFormat(const WideString& fileName, bool verifyExtension) {
  if (fileName.empty()) return iifUnknown;
  const TKvImageFormat content = DetectFileContent(fileName);
  const TKvFileFormatEntry* row = FindFileFormatByExtension(ExtractFileExt(fileName));
  // With no row for the extension there is nothing to verify against, so a strict caller gets
  // iifUnknown and others get the content's format.
  if (row == nullptr) return verifyExtension ? iifUnknown : content;

  // For a format that is not built in, the extension alone decides, even when verifyExtension is
  // set.
  if (!row->BuiltIn) return row->FileType;
  // Many cameras write their raw data in a TIFF structure.
  if (row->FileType == iifCameraRAW && content == iifTIFF) return iifCameraRAW;
  if (!verifyExtension) return content;
  // With verifyExtension, JPEG data in a ".png" file gives iifUnknown. Icon or cursor data counts
  // as agreement with any built-in extension, and the extension's format is returned.
  const bool agrees = content == row->FileType || content == iifICO || content == iifCUR;
  return agrees ? row->FileType : iifUnknown;
}

bool DetectAVI(TStream& stream) {
  constexpr size_t kRiffHeaderSize = 12;
  const Bytes head = PeekBytes(stream, kRiffHeaderSize);
  // Bytes 4 to 7 hold a length that varies, so only the two ends are compared. The size check
  // ensures that the end is bytes 8 to 11.
  return head.size() == kRiffHeaderSize && AsText(head).starts_with("RIFF") &&
         AsText(head).ends_with("AVI ");
}

}  // namespace kovra
