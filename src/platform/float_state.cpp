#include "platform/float_state.h"

#include <xmmintrin.h>

namespace kovra {

// The x87 unit matters too: the C runtime's mathematical functions use it.
DefaultFloatState::DefaultFloatState() : sse_(_mm_getcsr()) {
  asm volatile("fnstenv %0\n\tfninit" : "=m"(x87_));
  _mm_setcsr(_MM_MASK_MASK | _MM_ROUND_NEAREST);
}

DefaultFloatState::~DefaultFloatState() {
  asm volatile("fnclex\n\tfldenv %0" : : "m"(x87_));
  _mm_setcsr(sse_);
}

}  // namespace kovra
