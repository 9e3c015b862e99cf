/*
 * Copies a maker note between an EXIF directory and a little-endian block that stands alone. Both
 * directions collect NoteEntry values first and then let LayOut build a new table, because the
 * offsets of long values depend on where the block lies: 0 in memory, the position in the stream
 * when written.
 */
#include "codecs/raster/tiff/maker_note.h"

#include <algorithm>

#include "model/byte_writer.h"

namespace kovra::tiff {
namespace {

constexpr size_t kMaxEntries = 256;
constexpr int64_t kWrittenValueLimit = 1024;

// An entry with its value in little-endian order.
struct NoteEntry {
  uint16_t tag;
  FieldType type;
  Bytes value;
};

Bytes LittleEndian(ConstByteSpan value, FieldType type, ByteOrder order) {
  Bytes bytes(value.begin(), value.end());
  if (order == ByteOrder::kBig) {
    const bool fraction = type == FieldType::kRational || type == FieldType::kSignedRational;
    // A fraction is two 4-byte numbers, each reversed by itself; reversing all 8 bytes together
    // would swap numerator and denominator.
    const int size = SizeOf(fraction ? FieldType::kLong : type);
    for (auto at = bytes.begin(); at != bytes.end(); at += size) std::reverse(at, at + size);
  }
  return bytes;
}

// The entries and then their long values, for a place at `offset`.
Bytes LayOut(const std::vector<NoteEntry>& entries, int64_t offset) {
  // The table takes 2 bytes for the count, 12 for an entry and 4 for the closing link: two entries
  // at offset 100 put the first long value at 130.
  const int64_t valuesOffset = offset + 2 + std::ssize(entries) * kEntrySize + kValueFieldSize;
  ByteWriter table;
  ByteWriter values;
  table.U16(std::ssize(entries));
  for (const auto& [tag, type, value] : entries) {
    table.U16(tag).U16(static_cast<int>(type)).U32(std::ssize(value) / SizeOf(type));
    if (value.size() <= kValueFieldSize) {
      table.Append(value).Zeros(kValueFieldSize - value.size());
    } else {
      table.U32(valuesOffset + static_cast<int64_t>(values.Size()));
      values.Append(value).PadTo(2);
    }
  }
  return table.U32(0).Append(values.Data()).Release();
}

std::vector<NoteEntry> ReadEntries(const Directory& exif) {
  const Entry* note = exif.Find(kTagMakerNote);
  if (note == nullptr || note->IsInline() || exif.Data(*note).empty()) return {};
  const Directory directory = exif.At(exif.ValueOffset(*note));
  const std::vector<Entry>& entries = directory.Entries();
  // Only the table must fit in the note; the values are looked up through their own entries.
  if (entries.size() > kMaxEntries || 2 + std::ssize(entries) * kEntrySize > note->ByteCount()) {
    return {};
  }

  std::vector<NoteEntry> kept;
  int64_t room = exif.FileSize();  // Values that all claim the whole file must not multiply it.
  for (const Entry& entry : entries) {
    // An unknown type suggests that this is no plain directory, so the whole note is given up.
    if (entry.type > FieldType::kDouble) return {};
    // In a file of 1000 bytes, values of 600, 600 and 300 leave the first and third: the second
    // exceeds the 400 still free.
    if (entry.ByteCount() > room) continue;
    const ConstByteSpan value = directory.Data(entry);
    if (value.empty()) continue;
    room -= entry.ByteCount();
    kept.push_back({entry.tag, entry.type, LittleEndian(value, entry.type, exif.Order())});
  }
  return kept;
}

}  // namespace

void ReadMakerNote(const Directory& exif, TKvTagsHandler& note) {
  note = {};
  const std::vector<NoteEntry> entries = ReadEntries(exif);
  if (entries.empty()) return;
  note.Data = LayOut(entries, 0);
  note.ReadTagTable();
}

void WriteMakerNote(DirectoryWriter& exif, const TKvTagsHandler& note) {
  TKvTagsHandler current;
  current.Data = note.Data;
  current.ReadTagTable();

  std::vector<NoteEntry> entries;
  for (const TagTableEntry& entry : current.Entries()) {
    const FieldType type{entry.type};
    const int64_t size = int64_t{entry.count} * SizeOf(type);
    const bool isInline = size <= kValueFieldSize;
    const ConstByteSpan source = isInline ? BytesOf(std::span(&entry.value, 1)) : note.Data;
    const int64_t start = isInline ? 0 : entry.value;
    // Values of 1024 bytes or more are left out, as are those that run past the end of their
    // source.
    if (size == 0 || size >= kWrittenValueLimit || start + size > std::ssize(source)) continue;
    entries.push_back({entry.tag, type, Bytes(&source[start], &source[start] + size)});
  }
  if (entries.empty()) return;
  // The offsets hold only if the block lands at this position, so nothing may be written to the
  // stream between LayOut and Add.
  exif.Add(kTagMakerNote, FieldType::kUndefined, LayOut(entries, AlignedOffsetOf(exif.Stream())));
}

}  // namespace kovra::tiff
