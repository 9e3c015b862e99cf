// An XMP packet too long for one JPEG segment, split into the packet and an extension as the XMP
// standard lays them out, and joined again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovra {

struct SplitXmp {
  std::string packet;     // Names the extension by its digest.
  std::string extension;  // A serialization of its own.
  std::string digest;     // Of the extension, in 32 capital hexadecimal digits.
};

// A packet of at most mostBytes, without its padding, and the top-level properties that it has no
// room for, the largest first, in the extension. A packet whose structure is not that of XMP goes
// whole into the extension, and a short packet only names it.
SplitXmp SplitXmpPacket(std::string_view packet, size_t mostBytes);

// The digest of the extension that the packet names, if it names one.
std::optional<std::string> ExtensionDigest(std::string_view packet);

// The packet with the descriptions of the extension added and without the name of the extension.
// The packet unchanged when either has no structure of XMP.
std::string WithExtension(std::string_view packet, std::string_view extension);

}  // namespace kovra
