#include <zlib.h>

#include "codecs/lib/png/png.h"
#include "support/reader.h"

namespace kovra {
namespace {

// Without this, hardly any mutation would get past the checksum of its chunk.
Bytes WithValidChecksums(Bytes file) {
  constexpr size_t kSignatureSize = 8;
  constexpr size_t kChunkOverhead = 12;  // Length, type and checksum
  for (size_t at = kSignatureSize; at + kChunkOverhead <= file.size();) {
    const uint32_t length = Load<uint32_t>(&file[at], ByteOrder::kBig);
    if (length > file.size() - at - kChunkOverhead) break;
    const auto checksum = static_cast<uint32_t>(crc32(0, &file[at + 4], length + 4));
    at += kChunkOverhead + length;
    Store<uint32_t>(&file[at - 4], checksum, ByteOrder::kBig);
  }
  return file;
}

}  // namespace
}  // namespace kovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  FuzzReader(WithValidChecksums({data, data + size}), DecodePNG);
  return 0;
}
