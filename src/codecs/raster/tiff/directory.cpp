/*
 * Parses the directories of a TIFF file and looks up the values of their tags. The byte order
 * comes from the header and has to be set on the reader before any number is read. WalkChain lists
 * the linked directories, and a Directory loads the entries of one of them but fetches values
 * outside its entries only on demand. Such lookups move the shared reader, which must outlive the
 * Directory. Damaged offsets and counts lead to empty results or defaults.
 */
#include "codecs/raster/tiff/directory.h"

#include <algorithm>
#include <unordered_set>

namespace kovra::tiff {
namespace {

// Longer texts are dropped whole, not cut.
constexpr int64_t kMaxTextLength = (1 << 20) - 1;

// Leaves the reader at the first entry. 0 unless all the entries lie inside the file.
int ReadEntryCount(ByteReader& reader, int64_t base, uint32_t offset) {
  // An offset inside the header is refused, which also covers the 0 that ends a chain. The sum has
  // 64 bits, so a large offset can't wrap around.
  if (offset < kHeaderSize || base + offset + 2 > reader.Size()) return 0;
  reader.SeekTo(base + offset);
  const int count = reader.U16();
  return count * kEntrySize <= reader.Remaining() ? count : 0;
}

// The item must not be empty. From one of 8 bytes only the first four are read, so a fraction
// gives its numerator.
uint32_t LoadInteger(ConstByteSpan item, ByteOrder order) {
  if (item.size() == 1) return item[0];
  return item.size() == 2 ? Load<uint16_t>(item.data(), order) : Load<uint32_t>(item.data(), order);
}

template <class Term>
double LoadFraction(ConstByteSpan item, ByteOrder order) {
  const auto numerator = static_cast<Term>(Load<uint32_t>(item.data(), order));
  const auto denominator = static_cast<Term>(Load<uint32_t>(item.data() + sizeof(Term), order));
  // A zero denominator counts as 1, so 5/0 gives 5. NumeratorOverZero tells such values apart.
  return static_cast<double>(numerator) / (denominator != 0 ? denominator : 1);
}

}  // namespace

std::optional<ByteOrder> MarkedByteOrder(ConstByteSpan bytes) {
  if (AsText(bytes).starts_with("II")) return ByteOrder::kLittle;
  if (AsText(bytes).starts_with("MM")) return ByteOrder::kBig;
  return std::nullopt;
}

std::optional<Header> ReadHeader(ByteReader& reader) {
  if (reader.Remaining() < kHeaderSize) return std::nullopt;
  const std::optional<ByteOrder> order = MarkedByteOrder(reader.Take(2));
  if (!order) return std::nullopt;
  reader.SetOrder(*order);
  // Initializers run in the order written, so the version is read before the offset.
  return Header{.version = reader.U16(), .firstOffset = reader.U32()};
}

// Stops at a repeated offset, so a chain that links 8, 200 and 8 again gives two items and no
// endless loop. Each item also holds the position just past the entries, where the next link
// belongs.
std::vector<ChainItem> WalkChain(ByteReader& reader, int64_t base, uint32_t offset) {
  std::vector<ChainItem> chain;
  std::unordered_set<uint32_t> seen;
  while (seen.insert(offset).second) {
    const int count = ReadEntryCount(reader, base, offset);
    if (count == 0) break;
    reader.Skip(int64_t{count} * kEntrySize);
    chain.push_back({offset, reader.Position()});
    // Some writers leave out the last link.
    offset = reader.Remaining() >= kValueFieldSize ? reader.U32() : 0;
  }
  return chain;
}

// ReadEntryCount also places the reader at the first entry, which the loop relies on. With a count
// of 0 the directory is empty and each tag counts as absent.
Directory::Directory(ByteReader& reader, int64_t base, uint32_t offset)
    : reader_(&reader), base_(base), entries_(ReadEntryCount(reader, base, offset)) {
  for (Entry& entry : entries_) {
    entry.tag = reader.U16();
    entry.type = FieldType{reader.U16()};
    entry.count = reader.U32();
    reader.Read(entry.field);
  }
}

// The search doesn't rely on sorted tags; of duplicates the first wins.
const Entry* Directory::Find(uint16_t tag) const {
  const auto found = std::ranges::find(entries_, tag, &Entry::tag);
  return found != entries_.end() ? &*found : nullptr;
}

// Gives the whole range or, if it passes the end of the file, nothing. Inline values point into
// the entry itself, so the span lasts no longer than that entry.
ConstByteSpan Directory::Slice(const Entry& entry, int64_t first, int64_t count) const {
  if (entry.IsInline()) return {entry.field.data() + first, static_cast<size_t>(count)};
  const int64_t position = base_ + ValueOffset(entry) + first;
  if (position + count > reader_->Size()) return {};
  reader_->SeekTo(position);
  return reader_->Take(count);
}

ConstByteSpan Directory::Item(const Entry* entry, uint32_t index) const {
  if (entry == nullptr || index >= entry->count) return {};
  // The offsets of sub-directories come in a type of their own too, which is laid out as LONG.
  constexpr auto kIfdType = FieldType{13};
  Entry known = *entry;
  if (known.type == kIfdType) known.type = FieldType::kLong;
  const int64_t size = SizeOf(known.type);
  // Taken from `entry`, not through Slice: `known` is a local copy, and a span into its field
  // would dangle after the return.
  if (known.IsInline()) return {entry->field.data() + index * size, static_cast<size_t>(size)};
  return Slice(known, index * size, size);
}

ConstByteSpan Directory::Data(const Entry& entry) const {
  return Slice(entry, 0, entry.ByteCount());
}

ConstByteSpan Directory::Data(uint16_t tag) const {
  const Entry* entry = Find(tag);
  return entry != nullptr ? Data(*entry) : ConstByteSpan{};
}

uint32_t Directory::IntegerAt(uint16_t tag, uint32_t index, uint32_t absent) const {
  const ConstByteSpan item = Item(Find(tag), index);
  return item.empty() ? absent : LoadInteger(item, Order());
}

std::vector<uint32_t> Directory::Integers(uint16_t tag) const {
  const ConstByteSpan data = Data(tag);
  if (data.empty()) return {};
  // Data that isn't empty proves that the tag exists, so the pointer needs no check here.
  const size_t size = SizeOf(Find(tag)->type);
  std::vector<uint32_t> values(data.size() / size);
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = LoadInteger(data.subspan(i * size, size), Order());
  }
  return values;
}

double Directory::Real(uint16_t tag, uint32_t index, bool isSigned) const {
  const Entry* entry = Find(tag);
  const ConstByteSpan item = Item(entry, index);
  if (item.empty()) return 0;
  switch (entry->type) {
    case FieldType::kSignedRational: return LoadFraction<int32_t>(item, Order());
    case FieldType::kRational:
      // With `isSigned` the unsigned type is read as signed as well: 0xFFFFFFFF over 1 gives -1
      // instead of 4294967295.
      return isSigned ? LoadFraction<int32_t>(item, Order())
                      : LoadFraction<uint32_t>(item, Order());
    case FieldType::kShort:
    case FieldType::kLong: return LoadInteger(item, Order());
    default: return 0;
  }
}

std::optional<uint32_t> Directory::NumeratorOverZero(uint16_t tag, uint32_t index) const {
  const Entry* entry = Find(tag);
  const ConstByteSpan item = Item(entry, index);
  const bool isFraction = entry != nullptr && (entry->type == FieldType::kRational ||
                                               entry->type == FieldType::kSignedRational);
  // The order of the tests matters: only a fraction that was found has the second four bytes that
  // the last test reads.
  if (!isFraction || item.empty() || Load<uint32_t>(&item[sizeof(uint32_t)], Order()) != 0) {
    return std::nullopt;
  }
  return Load<uint32_t>(item.data(), Order());
}

std::string Directory::Text(uint16_t tag) const {
  const Entry* entry = Find(tag);
  if (entry == nullptr || entry->ByteCount() > kMaxTextLength) return {};
  std::string_view text = AsText(Data(*entry));
  // Removes just one closing zero, so zeros between several strings in one value remain.
  if (text.ends_with('\0')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace kovra::tiff
