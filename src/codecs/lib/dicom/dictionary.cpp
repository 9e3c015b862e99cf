#include "codecs/lib/dicom/dictionary.h"

#include <algorithm>

namespace kovra {
namespace {

struct Entry {
  DicomTag tag;
  char vr[3];
};

constexpr Entry kEntries[] = {
#include "codecs/lib/dicom/dictionary.inc"
};

// The table has only the first of the curve, overlay and pixel groups that repeat, and of the
// source image elements.
DicomTag FirstOfRange(DicomTag tag) {
  const uint32_t family = tag >> 24;
  const bool evenGroup = (tag >> 16 & 1) == 0;
  const bool repeats = family == 0x50 || family == 0x60 || (family == 0x7F && tag < 0x7FE00000);
  if (repeats && evenGroup) return tag & 0xFF00FFFF;
  return tag >> 8 == 0x002031 ? tag & 0xFFFFFF00 : tag;
}

}  // namespace

std::string_view DictionaryVR(DicomTag tag) {
  if ((tag & 0xFFFF) == 0) return "UL";  // The length of any group.
  tag = FirstOfRange(tag);
  const Entry* found = std::ranges::lower_bound(kEntries, tag, {}, &Entry::tag);
  return found != std::end(kEntries) && found->tag == tag ? found->vr : kUnsettledVR;
}

}  // namespace kovra
