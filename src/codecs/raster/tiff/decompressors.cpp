#include "codecs/raster/tiff/decompressors.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/zlib_streams.h"
#include "codecs/raster/tiff/jpeg_data.h"
#include "codecs/raster/tiff/lzw.h"
#include "model/bit_rows.h"
#include "model/encoders.h"
#include "model/size_gate.h"

namespace kovra::tiff {
namespace {

// Fax coding spends as little as one bit on a row of any width (a vertical code that ends it), so
// the width needs its own bound.
constexpr int kMaxPlausibleFaxWidth = 1 << 16;

// `bytes` themselves or, for the reverse fill order, a copy in `storage` with every byte turned.
ConstByteSpan InBitOrder(ConstByteSpan bytes, FillOrder order, Bytes& storage) {
  if (order == FillOrder::kHighBitFirst) return bytes;
  storage.assign(bytes.begin(), bytes.end());
  ReverseBitsInBytes(storage);
  return storage;
}

class PlainRows final : public RowSource {
 public:
  PlainRows(ByteReader& reader, int64_t byteCount, int64_t rowBytes, FillOrder order)
      : reader_(reader), left_(byteCount), rowBytes_(rowBytes), order_(order) {}

  ConstByteSpan NextRow() override {
    const int64_t count = std::min(left_, rowBytes_);
    left_ -= count;
    return InBitOrder(reader_.Take(count), order_, turned_);
  }

 private:
  ByteReader& reader_;
  int64_t left_;
  int64_t rowBytes_;
  FillOrder order_;
  Bytes turned_;
};

// Fill before an end-of-line code may be of any length, so a fax segment whose length the file
// gives keeps all of its bytes. What lies beyond the bound of the other codings counts as work.
class FaxRows final : public RowSource {
 public:
  FaxRows(ConstByteSpan data, const TTIFFVars& vars, int width, size_t rowBytes, int64_t bound)
      : decoder_(data, width, FaxCodingOf(vars.CompressionKind), vars.BitOrder,
                 (vars.T4Options & kT4FillBits) != 0),
        row_(rowBytes),
        beyondBound_(std::max<int64_t>(std::ssize(data) - bound, 0)) {}

  ConstByteSpan NextRow() override {
    decoder_.DecodeRow(row_);
    return row_;
  }

  int64_t UnboundedWork() const override { return beyondBound_; }

 private:
  FaxDecoder decoder_;
  Bytes row_;
  int64_t beyondBound_;
};

// For the compressions that work on whole bytes.
class ByteCodedRows : public RowSource {
 protected:
  ByteCodedRows(ConstByteSpan data, FillOrder order) : data_(InBitOrder(data, order, turned_)) {}

  Bytes turned_;
  ConstByteSpan data_;
};

class LzwRows final : public ByteCodedRows {
 public:
  LzwRows(ConstByteSpan data, FillOrder order, size_t rowBytes, TTIFFLZWDecodeFunc decode)
      : ByteCodedRows(data, order), decoder_(decode(data_)), rowBytes_(rowBytes) {}

  ConstByteSpan NextRow() override { return decoder_.Next(rowBytes_); }

 private:
  LzwDecoder decoder_;
  size_t rowBytes_;
};

class DeflateRows final : public ByteCodedRows {
 public:
  DeflateRows(ConstByteSpan data, FillOrder order, size_t rowBytes)
      : ByteCodedRows(data, order), source_(data_), inflater_(source_), row_(rowBytes) {}

  ConstByteSpan NextRow() override { return {row_.data(), inflater_.Read(row_)}; }

 private:
  TKvMemStream source_;
  TZDecompressionStream inflater_;
  Bytes row_;
};

// Every row is coded by itself, so what a run has beyond its row is dropped.
class PackBitsRows final : public ByteCodedRows {
 public:
  PackBitsRows(ConstByteSpan data, FillOrder order, size_t rowBytes)
      : ByteCodedRows(data, order), row_(rowBytes) {}

  ConstByteSpan NextRow() override {
    const auto [consumed, produced] = PackBitsDecode(data_, row_);
    data_ = data_.subspan(consumed);
    return {row_.data(), produced};
  }

 private:
  Bytes row_;
};

// More than any coder spends on these rows. Strips that each claim the rest of the file would
// otherwise take time by the square of its size.
int64_t MostCodedBytes(int64_t rowBytes, int rows) {
  constexpr int kWorstGrowth = 16;
  constexpr int kFillPerRow = 512;
  return (rowBytes * kWorstGrowth + kFillPerRow) * rows;
}

}  // namespace

Segment LocateSegment(const TTIFFVars& vars, size_t index, Size size, int64_t streamSize) {
  const auto& [offsets, byteCounts] = vars.Segments;
  // A sparse file gives the segments that it leaves out the offset 0.
  const int64_t position =
      offsets[index] != 0 ? std::min(vars.Base + offsets[index], streamSize) : streamSize;
  const int64_t stated = index < byteCounts.size() ? byteCounts[index] : 0;
  const int64_t rest = streamSize - position;
  return {index, size, position, stated != 0 ? std::min(stated, rest) : rest, stated != 0};
}

Density DensityOf(const TTIFFVars& vars) {
  const int bits = vars.BitsPerPixel() * (vars.IsPlanar() ? vars.SamplesPerPixel : 1);
  const double plain = 8.0 / bits;
  switch (vars.Compression) {
    case CompressionCode::kNone: return Density::Plain(bits);
    case CompressionCode::kHuffman:
    case CompressionCode::kGroup3:
    case CompressionCode::kGroup4: {
      // Each row of a tile is coded by itself, as wide as the tile.
      const int codedWidth = vars.IsTiled() ? vars.TileWidth : vars.Width;
      return Density::Most(plain * std::min(codedWidth, kMaxPlausibleFaxWidth));
    }
    case CompressionCode::kLzw: return Density::Most(plain * kLzwExpansion);
    case CompressionCode::kOldJpeg:
    case CompressionCode::kJpeg: return Density::Most(kJpegDensity);
    case CompressionCode::kDeflate:
    case CompressionCode::kZip: return Density::Most(plain * kDeflateExpansion);
    case CompressionCode::kPackBits: return Density::Most(plain * kPackBitsExpansion);
  }
  throw EBadData("Unsupported TIFF compression");
}

TTIFFLZWDecodeFunc LzwDecoderOf(const TIOParamsVals& params) {
  return params.TiffLzwDecoder != nullptr ? params.TiffLzwDecoder : TIFFLZWDecodeHook;
}

std::unique_ptr<RowSource> OpenSegment(ByteReader& reader, const TTIFFVars& vars,
                                       const Segment& segment, TIOParamsVals& params) {
  if (IsJpeg(vars.Compression)) return OpenJpegSegment(reader, vars, segment, params);

  const int64_t rowBytes = vars.RowBytes(segment.size.width);
  reader.SeekTo(segment.position);
  if (vars.Compression == CompressionCode::kNone) {
    return std::make_unique<PlainRows>(reader, segment.byteCount, rowBytes, vars.BitOrder);
  }
  const size_t length = BufferLength(rowBytes);
  const int64_t bound = MostCodedBytes(rowBytes, segment.size.height);
  if (IsFax(vars.Compression) && segment.stated) {
    return std::make_unique<FaxRows>(reader.Take(segment.byteCount), vars, segment.size.width,
                                     length, bound);
  }
  const ConstByteSpan data = reader.Take(std::min(segment.byteCount, bound));
  switch (vars.Compression) {
    case CompressionCode::kLzw:
      return std::make_unique<LzwRows>(data, vars.BitOrder, length, LzwDecoderOf(params));
    case CompressionCode::kDeflate:
    case CompressionCode::kZip: return std::make_unique<DeflateRows>(data, vars.BitOrder, length);
    case CompressionCode::kPackBits:
      return std::make_unique<PackBitsRows>(data, vars.BitOrder, length);
    default: return std::make_unique<FaxRows>(data, vars, segment.size.width, length, bound);
  }
}

}  // namespace kovra::tiff
