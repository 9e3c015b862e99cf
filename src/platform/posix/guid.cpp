/*
 * Fills a GUID with random bytes from the system, and raises EInOutError when getentropy fails.
 */
#include "platform/guid.h"

#include <unistd.h>

#include "platform/exceptions.h"

namespace kovra {

TGUID CreateGUID() {
  TGUID guid{};
  if (getentropy(guid.data(), guid.size()) != 0) throw EInOutError("No random bytes");
  return guid;
}

}  // namespace kovra
