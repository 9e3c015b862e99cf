// Globally unique identifiers.
#pragma once

#include <array>
#include <cstdint>

namespace kovra {

using TGUID = std::array<uint8_t, 16>;

// A new one on every call.
TGUID CreateGUID();

constexpr bool SameGUID(const TGUID& a, const TGUID& b) { return a == b; }

}  // namespace kovra
