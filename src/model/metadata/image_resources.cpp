#include "model/metadata/image_resources.h"

namespace kovra {

std::optional<ImageResource> NextImageResource(ByteReader& reader) {
  constexpr int kShortestHeader = 12;
  reader.SkipUpTo(reader.Position() % 2);
  if (reader.Remaining() < kShortestHeader || !reader.Match(kImageResourceSignature)) return {};
  const ImageResourceId id{reader.U16()};
  reader.SkipUpTo(reader.U8() | 1);  // The name is even together with its length byte.
  const int64_t size = reader.Remaining() >= 4 ? reader.U32() : 0;
  if (size > reader.Remaining()) return {};
  return ImageResource{id, reader.Take(size)};
}

}  // namespace kovra
