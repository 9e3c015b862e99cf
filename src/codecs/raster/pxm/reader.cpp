/*
 * Decodes the portable bitmap formats P1 to P6. One ByteReader is read strictly forward:
 * ReadHeader takes tokens up to the last number of the header, and ReadPixels goes on from the
 * very next byte. Bilevel rows are handled bit by bit or copied, while gray and colour rows pass
 * through SampleReader, which stretches the file's range to that of the bitmap. DetectPXM tries
 * the same header parser on the beginning of the stream.
 */
#include <limits>

#include "codecs/raster/pxm/pxm.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr int kLargestMaximum = 65535;

struct Header {
  bool text = false;
  bool bilevel = false;
  int channels = 1;
  Size size;
  // Stays 1 for bilevel files, whose header has no such number.
  int maximum = 1;
  std::vector<std::string> comments;

  int BytesPerSample() const { return maximum > 255 ? 2 : 1; }
  // Text files are left out, so they give 8 bits per sample even when their maximum is above 255.
  bool IsDeepColor() const { return !text && channels == 3 && maximum > 255; }

  // The least that a pixel takes in the file: text gives a sample a digit and a separator, but a
  // bilevel one may go without the separator.
  int StoredBits() const {
    // Binary colour with a maximum of 65535 takes 3 * 16 = 48 bits, and text gray takes 16.
    if (bilevel) return text ? 8 : 1;
    return channels * (text ? 16 : 8 * BytesPerSample());
  }
};

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsTokenCharacter(int c) {
  // Setting bit 0x20 turns capitals into small letters, so 'P' (0x50) is tested as 'p' (0x70).
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The line break that ends the comment is consumed as well. Of a CR LF pair the LF remains, and is
// skipped as a separator.
std::string ReadComment(ByteReader& reader) {
  std::string text;
  for (int c = reader.NextOrEnd(); c != ByteReader::kEnd && c != '\r' && c != '\n';
       c = reader.NextOrEnd()) {
    text += static_cast<char>(c);
  }
  return std::string(Trim(text));
}

// The next run of letters and digits, and the byte after it; empty at the end of the data. Comments
// on the way go to `comments`, if there is such a list.
std::string ReadPXMToken(ByteReader& reader, std::vector<std::string>* comments) {
  std::string token;
  for (int c = reader.NextOrEnd(); c != ByteReader::kEnd; c = reader.NextOrEnd()) {
    // Letters count too, so "12a" is one token that is not a number, rather than 12 followed by
    // something else.
    if (IsTokenCharacter(c)) {
      token += static_cast<char>(c);
      continue;
    }
    if (c == '#') {
      std::string comment = ReadComment(reader);
      if (comments != nullptr) comments->push_back(std::move(comment));
    }
    // Separators before a token are skipped, but the first one after it ends the search. Binary
    // samples start right behind that single byte, so taking more white space here would swallow
    // pixels.
    if (!token.empty()) break;
  }
  return token;
}

Header ReadHeader(ByteReader& reader) {
  Header header;
  const std::string magic = ReadPXMToken(reader, &header.comments);
  // With two characters required, comparing the strings leaves just 'P' followed by a digit from 1
  // to 6.
  Require(magic.size() == 2 && magic >= "P1" && magic <= "P6", "Not a portable bitmap");
  header.text = magic <= "P3";
  header.bilevel = magic == "P1" || magic == "P4";
  header.channels = magic == "P3" || magic == "P6" ? 3 : 1;

  // A missing or unreadable number becomes -1, which DecodePXM refuses as a maximum.
  const auto number = [&] { return StrToIntDef(ReadPXMToken(reader, &header.comments), -1); };
  // Read in a statement of its own, because C++ does not fix the order in which arguments are
  // evaluated, and width and height could change places.
  const int width = number();
  header.size = CheckedSize(width, number());
  if (!header.bilevel) header.maximum = number();
  return header;
}

// A set bit of the file is black.
void ReadBilevelRow(ByteReader& reader, const Header& header, ByteSpan row) {
  if (header.text) {
    for (int x = 0; x < header.size.width && !reader.AtEnd();) {
      const int c = reader.NextOrEnd();
      if (c == '#') ReadComment(reader);
      // Pixels need no separators, so "0110" is four of them. Other characters are passed over
      // without advancing x.
      if (c == '0' || c == '1') SetRowBit(row.data(), x++, c == '0');
    }
  } else {
    // Bytes missing at the end of the data are read as zeros, which the inversion turns white.
    reader.ReadOrZero(row);
    InvertBytes(row);
  }
}

// Reads rows of gray or colour samples and stretches them to the range of `Sample`.
template <class Sample>
class SampleReader {
 public:
  SampleReader(ByteReader& reader, const Header& header)
      : reader_(reader),
        header_(header),
        levels_(size_t{1} << 8 * header.BytesPerSample(), kWhiteLevel),
        samples_(BufferLength(int64_t{header.size.width} * header.channels)) {
    // The table has an entry for every value that can be stored, and those from the maximum
    // upwards stay white, so binary samples need no range check. With a maximum of 15 and 8-bit
    // output, 7 becomes 7 * 255 / 15 = 119.
    for (int i = 0; i < header.maximum; ++i) {
      levels_[i] = static_cast<Sample>(int64_t{i} * kWhiteLevel / header.maximum);
    }
  }

  std::span<const Sample> NextRow() {
    // Samples that the data no longer provides stay black instead of repeating the row before.
    std::ranges::fill(samples_, 0);
    if (header_.text) {
      for (Sample& sample : samples_) {
        const int value = StrToIntDef(ReadPXMToken(reader_, nullptr), 0);
        // A token cannot contain a minus sign, so the upper end is the one to limit.
        sample = levels_[std::min(value, header_.maximum)];
      }
    } else if (header_.BytesPerSample() == 1) {
      ReadBinary<uint8_t>();
    } else {
      ReadBinary<uint16_t>();
    }
    return samples_;
  }

 private:
  static constexpr Sample kWhiteLevel = std::numeric_limits<Sample>::max();

  template <class Stored>
  void ReadBinary() {
    const ConstByteSpan row = reader_.TakeUpTo(std::ssize(samples_) * int64_t{sizeof(Stored)});
    const Sample* levels = levels_.data();
    const uint8_t* next = row.data();
    // The division drops half a sample at the end of the data: 5 bytes of 16-bit samples give 2.
    for (Sample& sample : std::span(samples_).first(row.size() / sizeof(Stored))) {
      sample = levels[Load<Stored>(next, ByteOrder::kBig)];
      next += sizeof(Stored);
    }
  }

  ByteReader& reader_;
  const Header& header_;
  std::vector<Sample> levels_;
  std::vector<Sample> samples_;
};

void ReadPixels(ByteReader& reader, const Header& header, TKvBitmap& bitmap,
                TKvProgressRecord& progress) {
  const auto forEachRow = [&](auto fill) {
    RowProgress rows(progress, header.size.height);
    for (int y = 0; y < header.size.height; ++y) {
      // The padding at the end of a bitmap row is cut off, so the fill functions see just pixels.
      fill(bitmap.Row(y).first(bitmap.UsedRowLen()));
      rows.Next();
    }
  };

  if (header.bilevel) return forEachRow([&](ByteSpan row) { ReadBilevelRow(reader, header, row); });
  if (bitmap.GetPixelFormat() == kvRGB48) {
    SampleReader<uint16_t> words(reader, header);
    return forEachRow([&](ByteSpan row) { CopyBytes(row, BytesOf(words.NextRow())); });
  }
  SampleReader<uint8_t> bytes(reader, header);
  if (header.channels == 3) {
    // The file has red first and the bitmap has blue first.
    forEachRow([&](ByteSpan row) { CopySwapRedBlue(row, bytes.NextRow()); });
  } else {
    forEachRow(
        [&](ByteSpan row) { ApplyPalette(SpanOf<TRGBPixel>(row), bytes.NextRow(), kGrayRamp); });
  }
}

}  // namespace

bool DetectPXM(TStream& stream) {
  // Far more than any header, so that other data is not searched to its end for a first token.
  constexpr size_t kLongestHeader = 64 << 10;
  const Bytes head = PeekBytes(stream, kLongestHeader);
  try {
    ByteReader reader(head);
    ReadHeader(reader);
    return true;
  } catch (const EBadData&) {
    return false;
  }
}

void DecodePXM(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    const Header header = ReadHeader(reader);
    Require(header.maximum > 0 && header.maximum <= kLargestMaximum, "Impossible maximum value");
    DescribeImage(params, header.size,
                  header.bilevel         ? 1
                  : header.IsDeepColor() ? 16
                                         : 8,
                  header.channels);
    params.PxmComments = header.comments;
    // Comes before the test for pixels, so a header alone is enough to describe the image.
    if (paramsOnly) return;

    Require(!reader.AtEnd(), "The bitmap has no pixels");
    // Unless the caller wants native formats and the bitmap can hold them, 16-bit colour goes into
    // 24-bit pixels, and the level table does the reduction.
    const bool deep = header.IsDeepColor() && params.NativePixelFormat && bitmap.CanHold(kvRGB48);
    AllocateFor(reader, bitmap, header.size,
                header.bilevel ? kv1g
                : deep         ? kvRGB48
                               : kv24RGB,
                Density::Plain(header.StoredBits()));
    ReadPixels(reader, header, bitmap, progress);
  });
}

}  // namespace kovra
