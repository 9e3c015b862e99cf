/*
 * Decodes a device-independent bitmap, such as a video frame, into a kv1g or kv24RGB bitmap.
 * ReadFrame splits the input into header, palette, masks and pixel data; the target is then
 * allocated, and the header's compression and bit count choose between DecodeRgb and the decoders
 * in kFrameLayouts. All of these walk the data through ForEachRow, which settles the row order and
 * stops where the data runs short. A layout that nothing here matches leaves the target allocated
 * but not decoded.
 */
#include "proc/video_frame.h"

#include "model/bit_rows.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "proc/dib_header.h"

namespace kovra {
namespace {

using Pixels = std::span<TRGBPixel>;

// Calls decode(bytes, y) for every row that the data holds in full.
template <class Decode>
void ForEachRow(ConstByteSpan data, int64_t rowBytes, int height, bool topDown, Decode decode) {
  // rowBytes must not be 0. With data for only 3 of 4 rows stored bottom-up, rows 3, 2 and 1 are
  // decoded and row 0 is not touched.
  const auto rows = std::min<int64_t>(height, static_cast<int64_t>(data.size()) / rowBytes);
  const auto length = static_cast<size_t>(rowBytes);
  for (int i = 0; i < rows; ++i) {
    decode(data.subspan(i * length, length), topDown ? i : height - 1 - i);
  }
}

// ---- YUV layouts

// The two colour planes follow the luma, with one sample for each square of `block` pixels.
void DecodePlanes(ConstByteSpan data, TKvBitmap& bitmap, bool topDown, int block, bool uFirst) {
  constexpr int kNoColor = 128;
  const Size size = bitmap.GetSize();
  const Size plane = {size.width / block, size.height / block};
  // For 640 x 480 pixels and a block of 2 the planes are 320 x 240: with U first, U starts at
  // 307200 and V at 384000.
  const int64_t uStart = size.Area() + (uFirst ? 0 : plane.Area());
  const int64_t vStart = size.Area() + (uFirst ? plane.Area() : 0);
  const auto color = [&](int64_t at) {
    // An image smaller than a block has no colour samples, and the offsets worked out below are
    // then meaningless; testing the plane first keeps them from being used. Data that ends early
    // turns grey in the same way.
    return !plane.IsEmpty() && at < std::ssize(data) ? data[static_cast<size_t>(at)] : kNoColor;
  };
  int row = 0;
  ForEachRow(data, size.width, size.height, topDown, [&](ConstByteSpan luma, int y) {
    // Counts rows as they are stored, not y, because the colour planes run in the same order as
    // the luma. The plane sizes are rounded down, so leftover pixels repeat the last sample: at
    // width 5 and block 2, pixel 4 uses sample 1.
    const int64_t rowStart = int64_t{std::min(row++ / block, plane.height - 1)} * plane.width;
    const Pixels pixels = bitmap.Pixels<TRGBPixel>(y);
    for (int x = 0; x < size.width; ++x) {
      const int64_t at = rowStart + std::min(x / block, plane.width - 1);
      pixels[x] = YUVToRGB(luma[x], color(uStart + at), color(vStart + at));
    }
  });
}

// Rows of groups, in which pixelOf(group, i) finds the colour of pixel i.
template <class PixelOf>
void DecodeGroups(ConstByteSpan data, TKvBitmap& bitmap, bool topDown, int groupBytes,
                  int groupPixels, PixelOf pixelOf) {
  // A group that is only partly used still takes its full bytes: 5 pixels in groups of 2 pixels
  // and 4 bytes make a row of 12 bytes. Rows follow each other without padding.
  const int64_t rowBytes = CeilDiv<int64_t>(bitmap.GetWidth(), groupPixels) * groupBytes;
  ForEachRow(data, rowBytes, bitmap.GetHeight(), topDown, [&](ConstByteSpan row, int y) {
    const uint8_t* group = row.data();
    int i = 0;
    for (TRGBPixel& pixel : bitmap.Pixels<TRGBPixel>(y)) {
      pixel = pixelOf(group, i);
      if (++i < groupPixels) continue;
      i = 0;
      group += groupBytes;
    }
  });
}

// Where one pixel's samples lie in a group of bytes.
struct Places {
  uint8_t y, u, v;
};

void DecodePacked(ConstByteSpan data, TKvBitmap& bitmap, bool topDown, int groupBytes,
                  std::initializer_list<Places> pixels) {
  DecodeGroups(data, bitmap, topDown, groupBytes, static_cast<int>(pixels.size()),
               [&](const uint8_t* group, int i) {
                 const Places at = pixels.begin()[i];
                 return YUVToRGB(group[at.y], group[at.u], group[at.v]);
               });
}

void DecodeFrameI420(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePlanes(data, bitmap, topDown, 2, /*uFirst=*/true);
}

void DecodeFrameYV12(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePlanes(data, bitmap, topDown, 2, /*uFirst=*/false);
}

void DecodeFrameYVU9(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePlanes(data, bitmap, topDown, 4, /*uFirst=*/false);
}

void DecodeFrameYUY2(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  // Two pixels share one U and one V, and each has its own luma.
  DecodePacked(data, bitmap, topDown, 4, {{0, 1, 3}, {2, 1, 3}});
}

void DecodeFrameUYVY(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePacked(data, bitmap, topDown, 4, {{1, 0, 2}, {3, 0, 2}});
}

void DecodeFrameYVYU(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePacked(data, bitmap, topDown, 4, {{0, 3, 1}, {2, 3, 1}});
}

void DecodeFrameIYU1(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePacked(data, bitmap, topDown, 6, {{1, 0, 3}, {2, 0, 3}, {4, 0, 3}, {5, 0, 3}});
}

void DecodeFrameIYU2(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePacked(data, bitmap, topDown, 3, {{1, 0, 2}});
}

void DecodeFrameY41P(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodePacked(
      data, bitmap, topDown, 12,
      {{1, 0, 2}, {3, 0, 2}, {5, 0, 2}, {7, 0, 2}, {8, 4, 6}, {9, 4, 6}, {10, 4, 6}, {11, 4, 6}});
}

void DecodeFrameY211(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  // One luma serves two pixels and one colour pair serves four, so the group's 4 bytes cover 4
  // pixels.
  DecodePacked(data, bitmap, topDown, 4, {{0, 1, 3}, {0, 1, 3}, {2, 1, 3}, {2, 1, 3}});
}

// Six bits each of V and U, then five of luma for each pixel, all taken without scaling.
void DecodeFrameCLJR(ConstByteSpan data, TKvBitmap& bitmap, bool topDown) {
  DecodeGroups(data, bitmap, topDown, 4, 4, [](const uint8_t* group, int i) {
    // The top bit can make this negative; the masks below drop the copies of the sign that the
    // shift brings in. The last pixel's luma lies in bits 27 to 31.
    const auto word = static_cast<int>(Load<uint32_t>(group));
    return YUVToRGB(word >> (12 + 5 * i) & 31, word >> 6 & 63, word & 63);
  });
}

struct FrameLayout {
  std::string_view fourCC;
  void (*decode)(ConstByteSpan data, TKvBitmap& bitmap, bool topDown);
  // A negative height reverses the order, whichever it is.
  bool topDown = true;  // With a positive height.
};

// Codes are compared as four raw bytes, so each must have exactly four characters, and case
// matters.
constexpr FrameLayout kFrameLayouts[] = {
    {"I420", DecodeFrameI420}, {"IYUV", DecodeFrameI420}, {"YV12", DecodeFrameYV12},
    {"YVU9", DecodeFrameYVU9}, {"YUY2", DecodeFrameYUY2}, {"YUNV", DecodeFrameYUY2},
    {"UYVY", DecodeFrameUYVY}, {"UYNV", DecodeFrameUYVY}, {"cyuv", DecodeFrameUYVY, false},
    {"YVYU", DecodeFrameYVYU}, {"IYU1", DecodeFrameIYU1}, {"IYU2", DecodeFrameIYU2},
    {"Y211", DecodeFrameY211}, {"CLJR", DecodeFrameCLJR}, {"Y41P", DecodeFrameY41P, false},
};

// ---- RGB layouts

constexpr int kMasksEnd = kPackedDibHeaderSize + DibHeader::kMasksSize;

struct Frame {
  bool HasNegativeHeight() const { return header.size.height < 0; }

  DibHeader header;
  Size size;
  ColorTable palette{};
  // Red, green and blue, five bits each, unless ReadMasks replaces them.
  std::array<uint32_t, 3> masks = {0x7C00, 0x03E0, 0x001F};
  ConstByteSpan data;
};

void ReadPalette(ByteReader& reader, Frame& frame) {
  // A short table is accepted; colours that it lacks keep their initial value.
  const auto entries = SpanOf<Rgb32Pixel>(reader.TakeUpTo(frame.header.ColorTableSize()));
  for (size_t i = 0; i < std::min(entries.size(), frame.palette.size()); ++i) {
    frame.palette[i] = entries[i].color;
  }
}

// The masks follow the header's first 40 bytes; after a bare header they lead the pixels.
void ReadMasks(ConstByteSpan dib, Frame& frame) {
  const bool bare = dib.size() < kMasksEnd;
  ByteReader reader(bare ? frame.data : dib.subspan(kPackedDibHeaderSize));
  for (uint32_t& mask : frame.masks) mask = reader.U32();
  if (bare) frame.data = frame.data.subspan(DibHeader::kMasksSize);
}

Frame ReadFrame(ConstByteSpan dib, ConstByteSpan bits) {
  ByteReader reader(dib);
  const DibHeader header = DibHeader::Read(reader);
  // Widened before abs, since the lowest 32-bit height has no positive counterpart in 32 bits.
  Frame frame{header, CheckedSize(header.size.width, std::abs(int64_t{header.size.height}))};

  const bool hasMasks = header.compression == DibHeader::kBitFields;
  // A longer header already contains the masks, while after a short one they must be skipped as
  // well.
  const int64_t headerEnd =
      std::max<int64_t>(header.headerSize, hasMasks ? kMasksEnd : kPackedDibHeaderSize);
  reader.SkipUpTo(headerEnd - reader.Position());
  if (header.compression == DibHeader::kRgb && header.bitCount <= 8) ReadPalette(reader, frame);
  // Separate pixel data wins over what follows the header. Either way this is a view, so the
  // caller's memory must outlive the frame.
  frame.data = bits.empty() ? reader.TakeUpTo(reader.Remaining()) : bits;
  if (hasMasks && header.bitCount == 16) ReadMasks(dib, frame);
  return frame;
}

// The fields lie side by side with blue lowest, and each moves to the top of its byte.
void DecodeBitFields(Pixels pixels, ConstByteSpan row, const std::array<uint32_t, 3>& masks) {
  // With masks of 5, 6 and 5 bits the ends are 5, 11 and 16. Full red is then 0xF800 << 8 >> 16 =
  // 248, as the low bits stay 0.
  const int blueEnd = BitFieldWidth(masks[2] & UINT16_MAX);
  const int greenEnd = blueEnd + BitFieldWidth(masks[1] & UINT16_MAX);
  const int redEnd = greenEnd + BitFieldWidth(masks[0] & UINT16_MAX);
  for (size_t x = 0; x < pixels.size(); ++x) {
    // 64 bits wide because overlapping masks of up to 16 bits each can bring redEnd to 48, too far
    // a shift for 32 bits.
    const uint64_t word = Load<uint16_t>(&row[2 * x]);
    const auto field = [&](uint32_t mask, int end) {
      return static_cast<uint8_t>((word & mask) << 8 >> end);
    };
    pixels[x] =
        MakeRGBPixel(field(masks[0], redEnd), field(masks[1], greenEnd), field(masks[2], blueEnd));
  }
}

bool IsRgbLayout(const DibHeader& header) {
  const int bits = header.bitCount;
  if (bits == 16 || bits == 32) return header.HasPlainRows();
  return header.compression == DibHeader::kRgb &&
         (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

void DecodeRgb(const Frame& frame, TKvBitmap& bitmap) {
  const int bits = frame.header.bitCount;
  // One index per pixel, reused from row to row; the other depths need no such buffer.
  Bytes indexes(bits == 4 || bits == 8 ? frame.size.width : 0);
  const auto decode = [&](ConstByteSpan row, int y) {
    // The target was allocated in the matching format for these depths, so rows are copied without
    // conversion.
    if (bits == 1 || bits == 24) {
      CopyBytes(bitmap.Row(y), row);
      return;
    }
    const Pixels pixels = bitmap.Pixels<TRGBPixel>(y);
    if (bits == 16) {
      DecodeBitFields(pixels, row, frame.masks);
    } else if (bits == 32) {
      RowToRgb(pixels, row.data(), 0, kv32RGB, frame.palette);
    } else {
      UnpackSamples(indexes, row, bits);
      ApplyPalette(pixels, indexes, frame.palette);
    }
  };
  ForEachRow(frame.data, CalcRowLen(frame.size.width, bits), frame.size.height,
             frame.HasNegativeHeight(), decode);
}

}  // namespace

TRGBPixel YUVToRGB(int y, int u, int v) {
  // Luma 16 is black and 235 white: 219 * 1.164 = 254.9, rounded to 255. Strong colours can leave
  // the byte range, hence the clamping.
  const double luma = (y - 16) * 1.164;
  u -= 128;
  v -= 128;
  return MakeRGBPixel(ClampByte(Round(luma + 1.596 * v)),
                      ClampByte(Round(luma - 0.813 * v - 0.391 * u)),
                      ClampByte(Round(luma + 2.018 * u)));
}

int CopyDIBToKvBitmap(ConstByteSpan dib, TKvBitmap& target, ConstByteSpan bits) {
  const Frame frame = ReadFrame(dib, bits);
  const DibHeader& header = frame.header;
  AllocateFor(std::ssize(frame.data), target, frame.size, header.bitCount == 1 ? kv1g : kv24RGB);
  if (IsRgbLayout(header)) DecodeRgb(frame, target);
  for (const FrameLayout& layout : kFrameLayouts) {
    // The decoders write kv24RGB pixels, whereas a bit count of 1 made the target kv1g.
    if (Load<uint32_t>(AsBytes(layout.fourCC).data()) == header.compression &&
        header.bitCount != 1) {
      layout.decode(frame.data, target, layout.topDown != frame.HasNegativeHeight());
    }
  }
  // Tells the depth of the input, not whether a decoder was found.
  return header.bitCount;
}

int CopyDIBToKvBitmap(GlobalHandle dib, TKvBitmap& target, ConstByteSpan bits) {
  // The temporary view lives until the call returns, so the bytes stay available throughout
  // decoding.
  return CopyDIBToKvBitmap(GlobalLockView(dib).Data(), target, bits);
}

}  // namespace kovra
