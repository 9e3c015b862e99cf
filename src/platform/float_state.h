// The floating-point state that the library's arithmetic counts on.
#pragma once

#include <cstdint>

namespace kovra {

// While it lives, results round to nearest and nothing traps. Hosts run with other settings: some
// unmask the exceptions, some lower the precision. Afterwards theirs are back, flags included.
class DefaultFloatState {
 public:
  DefaultFloatState();
  DefaultFloatState(const DefaultFloatState&) = delete;
  DefaultFloatState& operator=(const DefaultFloatState&) = delete;
  ~DefaultFloatState();

 private:
  struct X87Environment {
    uint8_t bytes[28];
  };

  X87Environment x87_{};
  unsigned sse_;
};

}  // namespace kovra
