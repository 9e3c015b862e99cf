#include "platform/guid.h"

#include <objbase.h>

#include <bit>

namespace kovra {

TGUID CreateGUID() {
  GUID guid{};
  CoCreateGuid(&guid);
  return std::bit_cast<TGUID>(guid);
}

}  // namespace kovra
