// The fixed records of a Targa file: the header, and the extension area that the footer points to.
#pragma once

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/params.h"

namespace kovra {

enum class TgaKind : uint8_t { kMapped = 1, kTrueColor = 2, kGray = 3 };

inline constexpr int kTgaHeaderSize = 18;

// A packet's first byte is its count less one, with this bit if one pixel stands for them all.
inline constexpr int kTgaRunPacket = 0x80;
inline constexpr int kTgaLongestPacket = 128;

struct TgaHeader {
  int idLength = 0;
  int mapType = 0;
  TgaKind kind = TgaKind::kTrueColor;
  bool runLength = false;
  int firstMapEntry = 0;
  int mapLength = 0;
  int mapEntryBits = 0;
  Point origin;
  Size size;
  int bits = 0;
  int alphaBits = 0;
  bool rightToLeft = false;
  bool topDown = false;

  bool IsUsable() const;
};

TgaHeader ReadTgaHeader(ByteReader& reader);
void WriteTgaHeader(ByteWriter& out, const TgaHeader& header);

// For a file that begins at the reader's position, which stays. Without an extension area, the
// fields get their defaults.
void ReadTgaExtension(ByteReader& reader, TIOParamsVals& params);

// With the footer. The area lies at `offset` in its file.
void WriteTgaExtension(ByteWriter& out, const TIOParamsVals& params, int64_t offset);

}  // namespace kovra
