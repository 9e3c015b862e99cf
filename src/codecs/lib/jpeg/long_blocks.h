// Metadata blocks longer than one JPEG segment: Photoshop resources that continue from one APP13
// segment into the next, and XMP packets with an extension in APP1 segments of its own.
#pragma once

#include <optional>

#include "model/metadata/marker_list.h"

namespace kovra {

// The payload of the first APP13 segment, and when it holds Photoshop resources, the resources of
// the segments that follow it and continue them. Empty when there is no APP13 segment.
Bytes JoinPhotoshopSegments(const TKvMarkerList& markers);

// Puts the payload in place of the segments that JoinPhotoshopSegments reads, in as many segments
// as it takes, each but the first beginning with the identifier again. An empty payload only
// removes them.
void PutPhotoshopSegments(TKvMarkerList& markers, ConstByteSpan payload);

// The packet of the first XMP segment, with the properties of its extension when the segments hold
// all of that. Nothing when no segment holds a packet.
std::optional<std::string> JoinXmpSegments(const TKvMarkerList& markers);

// Puts the packet in place of the first XMP segment, and of every extension, in one segment when
// it fits, and otherwise in one and its extension in as many as it takes.
void PutXmpSegments(TKvMarkerList& markers, std::string_view packet);

}  // namespace kovra
