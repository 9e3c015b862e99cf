// The 12-byte header that can precede TIFF, PCX and JPEG data in a stream and gives its length.
#pragma once

#include <optional>
#include <string_view>

#include "platform/stream.h"

namespace kovra {

inline constexpr int kStreamHeaderSize = 12;
inline constexpr int kShortStreamHeaderSize = 4;

struct StreamHeaderRule {
  std::string_view tag;       // Empty for a format that has no header.
  std::string_view shortTag;  // Opens an older header of four bytes, without a length.
  bool optional = false;      // A load takes data with or without it, whatever StreamHeaders says.
};

inline constexpr StreamHeaderRule kTiffStreamHeader{.tag = "TIFF"};
inline constexpr StreamHeaderRule kPcxStreamHeader{.tag = "PCX2", .shortTag = "PCX"};
inline constexpr StreamHeaderRule kJpegStreamHeader{.tag = "JFIF", .optional = true};

struct StreamHeader {
  bool found = false;
  std::optional<int64_t> dataSize;
};

// Whether the bytes begin with the tag and a zero.
bool HasStreamTag(ConstByteSpan bytes, std::string_view tag);

// Steps over the header, if one comes next.
StreamHeader ReadStreamHeader(TStream& stream, const StreamHeaderRule& rule);

// Leaves room for a header and returns its position. Both raise EWriteError.
int64_t ReserveStreamHeader(TStream& stream);
// The stream stands at the end of the data, and stays there.
void CompleteStreamHeader(TStream& stream, int64_t position, std::string_view tag);

}  // namespace kovra
