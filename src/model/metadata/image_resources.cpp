#include "model/metadata/image_resources.h"

#include <algorithm>
#include <array>

namespace kovra {
namespace {

// Other programs sign resources of their own, whose ids mean what those programs say.
constexpr std::array<std::string_view, 4> kForeignSignatures = {"AgHg", "DCSR", "MeSa", "PHUT"};

}  // namespace

std::optional<ImageResource> NextImageResource(ByteReader& reader) {
  constexpr int kShortestHeader = 12;
  for (;;) {
    reader.SkipUpTo(reader.Position() % 2);
    if (reader.Remaining() < kShortestHeader) return {};
    const std::string_view signature = AsText(reader.Take(kImageResourceSignature.size()));
    const bool own = signature == kImageResourceSignature;
    if (!own && std::ranges::find(kForeignSignatures, signature) == kForeignSignatures.end()) {
      return {};
    }
    const ImageResourceId id{reader.U16()};
    reader.SkipUpTo(reader.U8() | 1);  // The name is even together with its length byte.
    const int64_t size = reader.Remaining() >= 4 ? reader.U32() : 0;
    if (size > reader.Remaining()) return {};
    const ConstByteSpan data = reader.Take(size);
    if (own) return ImageResource{id, data};
  }
}

}  // namespace kovra
