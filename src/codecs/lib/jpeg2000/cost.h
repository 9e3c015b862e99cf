// What OpenJPEG will decode of an image, and what it will hold and do for that, known from the
// header before the library is called.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/lib/jpeg2000/header.h"
#include "model/work_budget.h"

namespace kovra {

struct J2000Decoding {
  // The components that the library is told to decode, when it may leave the others out.
  std::vector<uint32_t> components;
  int64_t samples = 0;        // That it decodes, a palette's columns included.
  int64_t resultSamples = 0;  // Of those, the samples that the result is made of.
};

// Only the components that the result shows, where the library can decode them alone: it cannot
// where it turns three of them into colours or a file's boxes make the channels.
J2000Decoding PlanJ2000Decoding(const J2000Header& header, bool isFile);

// Charges the call's budget for the decoding, before it starts, and expects its result in
// `format`; what the library holds is held until the charge dies. Raises EOverBudget, or
// std::bad_alloc for an image that no block could hand out.
[[nodiscard]] MemoryCharge ChargeJ2000Decoding(const J2000Header& header,
                                               const J2000Decoding& decoding, TKvPixelFormat format,
                                               bool paramsOnly);

}  // namespace kovra
