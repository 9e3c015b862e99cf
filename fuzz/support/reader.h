// What the fuzz target of every reader does with its input.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "model/work_budget.h"
#include "platform/stream.h"

namespace kovra {

// Under the sanitizers and the fuzzer's counters the code runs some 20 times slower than the
// product, so a target's call gets a budget for as much time as a host's call.
inline constexpr int kSanitizedSlowdown = 20;

// The decoding of a result is bounded only by its block, which the budget does not charge: a
// result larger than this is only described, so that one input decodes in seconds.
inline constexpr int64_t kMostFuzzedBlockBytes = int64_t{64} << 20;

// The budget of a host's call, for the speed of a fuzz target.
WorkBudget FuzzedCallBudget();

// The packed block that the host would get for what these parameters describe.
int64_t DeclaredBlockBytes(const TIOParamsVals& params);

using FuzzedReader = void (*)(TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&,
                              bool paramsOnly);

// Reads the parameters and then, unless they declare a block larger than the most above, the
// image: as colours, in its native pixel format, and into a platform bitmap; a large one in only
// one of these ways. All of it shares one call's budget, so that it does no more work than a host's
// read could. `setUp` may set reading options.
void FuzzReader(ConstByteSpan input, FuzzedReader reader, void (*setUp)(TIOParamsVals&) = nullptr);

}  // namespace kovra
