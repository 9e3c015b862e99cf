// The data elements of a DICOM file, as they were read.
#pragma once

#include <array>

#include "platform/bytes.h"

namespace kovra {

struct DicomElement {
  uint16_t Group = 0;
  uint16_t Element = 0;
  std::array<char, 2> VR{};  // Zero when the file names none.
  Bytes Data;
};

struct TKvDICOMTags {
  // Returns the new element's index. A value representation counts only with two characters.
  int AddTag(uint16_t group, uint16_t element, std::string_view vr, Bytes data) {
    Tags.push_back({group, element, {}, std::move(data)});
    if (vr.size() == 2) Tags.back().VR = {vr[0], vr[1]};
    return static_cast<int>(Tags.size()) - 1;
  }
  void Clear() { Tags.clear(); }
  void Assign(const TKvDICOMTags& source) { Tags = source.Tags; }

  std::vector<DicomElement> Tags;
};

}  // namespace kovra
