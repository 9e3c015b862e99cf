// EXIF blocks, the small TIFF structures that JPEG and camera-raw files carry, and XMP blocks.
#pragma once

#include <optional>

#include "platform/stream.h"

namespace kovra {

class TIOParamsVals;

// The EXIF and GPS fields, but neither ExifPresent nor the thumbnail. The description comes from
// the source's TiffImageDescription, where the TIFF reader leaves it.
void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& dest);

// The payload of an APP1 segment, with the thumbnail if there is one. Empty when the image has no
// EXIF field and no thumbnail. A payload that would pass mostBytes goes without its thumbnail, and
// then without as many of the largest fields as it takes, which keeps the most of them.
Bytes SaveEXIFToBuffer(const TIOParamsVals& params, size_t mostBytes = SIZE_MAX);

// False when the payload is no EXIF block; a damaged one gives what can be read of it. The
// resolution arrives in dots per inch whatever ExifResolutionUnit says, and is 0 when absent.
bool LoadEXIFFromBuffer(ConstByteSpan payload, TIOParamsVals& params);

// The distance to the first plausible TIFF header in the next 128 KB, or -1. Keeps the position.
int64_t FindTIFFHeader(TStream& stream);

// Reads the fields and the thumbnail of the TIFF structure at the position, which it keeps.
void LoadEXIFFromTIFFStream(TStream& stream, TIOParamsVals& params);

// What an APP1 payload of XMP begins with.
inline constexpr std::string_view kXmpIdentifier{"http://ns.adobe.com/xap/1.0/", 29};

// The packet inside the payload of an APP1 segment; nothing when the payload is not XMP.
std::optional<std::string_view> GetXMPPacket(ConstByteSpan payload);
bool LoadXMPFromBuffer(ConstByteSpan payload, TIOParamsVals& params);
Bytes SaveXMPToBuffer(const TIOParamsVals& params);
Bytes SaveXMPToBuffer(std::string_view packet);

}  // namespace kovra
