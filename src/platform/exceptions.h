// The library's exception classes. Exhausted memory is std::bad_alloc.
#pragma once

#include <stdexcept>

namespace kovra {

struct Exception : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The caller asked for the running operation to stop.
struct EAbort : Exception {
  EAbort() : Exception("Operation aborted") {}
};

// Data that is damaged, or of a kind that cannot be decoded or stored.
struct EBadData : Exception {
  using Exception::Exception;
};

// The call has done or held all that its budget allows. It fails the call as bad data does, but
// no rescue of a damaged file catches it.
struct EOverBudget : Exception {
  EOverBudget() : Exception("The image would take too much work or memory") {}
};

struct EInOutError : Exception {
  using Exception::Exception;
};

struct EStreamError : Exception {
  using Exception::Exception;
};

struct EFCreateError : EStreamError {
  using EStreamError::EStreamError;
};

struct EFOpenError : EStreamError {
  using EStreamError::EStreamError;
};

struct EReadError : EStreamError {
  EReadError() : EStreamError("Stream read error") {}
};

struct EWriteError : EStreamError {
  EWriteError() : EStreamError("Stream write error") {}
};

inline void Require(bool condition, const char* otherwise) {
  if (!condition) [[unlikely]]
    throw EBadData(otherwise);
}

}  // namespace kovra
