/*
 * Makes, loads, saves and compares pictures for tests. Netpbm headers are parsed as text from the
 * front of the file, and the position where that stops marks the first sample byte. Comparisons
 * read both pictures through RgbRows, so their pixel formats may differ; alpha values are first
 * turned into gray pictures and then take the same path. The PrintTo overloads supply the wording
 * of sizes and colours in failure messages.
 */
#include "support/images.h"

#include <limits>
#include <sstream>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/rgb_rows.h"
#include "support/files.h"

namespace kovra {
namespace {

struct NetpbmHeader {
  Size size;
  int depth = 0;
  int maximum = 0;
};

// Leaves the stream on the first sample. PAM fields are found by keyword, in any order up to
// ENDHDR, and other words are skipped; P5 and P6 hold width, height and maximum in that order,
// with comment lines allowed before each. After an unknown signature the maximum stays 0, which is
// refused below.
NetpbmHeader ParseHeader(std::istream& text) {
  NetpbmHeader header;
  std::string word;
  text >> word;
  if (word == "P7") {
    while (text >> word && word != "ENDHDR") {
      if (word == "WIDTH") text >> header.size.width;
      if (word == "HEIGHT") text >> header.size.height;
      if (word == "DEPTH") text >> header.depth;
      if (word == "MAXVAL") text >> header.maximum;
    }
  } else if (word == "P5" || word == "P6") {
    header.depth = word == "P5" ? 1 : 3;
    for (int* field : {&header.size.width, &header.size.height, &header.maximum}) {
      while ((text >> std::ws).peek() == '#') std::getline(text, word);
      text >> *field;
    }
  }
  if (!text || header.maximum < 1 || header.maximum > 255) {
    throw std::runtime_error("Not a binary netpbm file of at most 8 bits");
  }
  // Exactly one whitespace byte ends the header; skipping more could swallow samples that happen
  // to equal a space or newline.
  text.get();
  return header;
}

// The largest of the three channel differences, so that a tolerance bounds each channel: (10, 20,
// 30) against (12, 20, 25) gives 5.
int Difference(TRGBPixel a, TRGBPixel b) {
  return std::max(
      {std::abs(a.Red - b.Red), std::abs(a.Green - b.Green), std::abs(a.Blue - b.Blue)});
}

TKvBitmap AlphaOf(const TKvBitmap& bitmap) {
  if (bitmap.HasAlphaChannel()) return bitmap.AlphaChannel()->ConvertedCopy(kv8g);
  return TKvBitmap::CreateAsAlpha(bitmap.GetWidth(), bitmap.GetHeight(), kvMemory);
}

}  // namespace

TKvBitmap BitmapIn(TKvLocation location) {
  TKvBitmap bitmap;
  if (location == kvFile) bitmap.FileThreshold = 0;
  bitmap.SetLocation(location);
  return bitmap;
}

TKvBitmap TestPicture(Size size, TKvPixelFormat format, TKvLocation location) {
  TKvBitmap colors(size, kv24RGB);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // The lower bound of 1 avoids a division by zero when there is a single column or row.
      const int u = 255 * x / std::max(size.width - 1, 1);
      const int v = 255 * y / std::max(size.height - 1, 1);
      const bool patch = u > 150 && u < 220 && v > 30 && v < 110;
      // Blue zigzags with 2u + v: 255 at a sum of 0, down to 0 at 255, and back to 255 at 510.
      colors.SetPixel24(x, y,
                        patch ? MakeRGBPixel(250, 240, 10)
                              : MakeRGBPixel(u, v, std::abs((2 * u + v) % 510 - 255)));
    }
  }
  TKvBitmap bitmap = BitmapIn(location);
  bitmap.CopyFromTKvBitmap(colors.ConvertedCopy(format));
  return bitmap;
}

void AddTestAlpha(TKvBitmap& bitmap) {
  // The value of x + 2y in the bottom right corner, where alpha reaches 255. For 3 x 2 pixels it
  // is 4, so (1, 0) gets 63.
  const int longest = std::max(bitmap.GetWidth() - 1 + 2 * (bitmap.GetHeight() - 1), 1);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      bitmap.SetAlphaValue(x, y, static_cast<uint8_t>(255 * (x + 2 * y) / longest));
    }
  }
}

TKvBitmap ParseNetpbm(ConstByteSpan file) {
  // The header must end within these 4096 bytes; the samples are read from the whole file.
  std::istringstream text{std::string(AsText(file.first(std::min<size_t>(file.size(), 4096))))};
  const NetpbmHeader header = ParseHeader(text);
  ByteReader reader(file.subspan(static_cast<size_t>(text.tellg())));
  // Stretches samples to the full range: with a maximum of 15, a 7 becomes 119.
  const auto sample = [&] { return static_cast<uint8_t>(reader.U8() * 255 / header.maximum); };

  TKvBitmap bitmap(header.size, kv24RGB);
  for (int y = 0; y < header.size.height; ++y) {
    for (int x = 0; x < header.size.width; ++x) {
      TRGBPixel color = GrayPixel(sample());
      if (header.depth >= 3) {
        color.Green = sample();
        color.Blue = sample();
      }
      bitmap.SetPixel24(x, y, color);
      // Depths 2 and 4 carry alpha after the colours, so it has to be read last.
      if (header.depth % 2 == 0) bitmap.SetAlphaValue(x, y, sample());
    }
  }
  return bitmap;
}

TKvBitmap ReadNetpbm(const std::filesystem::path& path) { return ParseNetpbm(ReadFileBytes(path)); }

void WritePpm(const std::filesystem::path& path, const TKvBitmap& bitmap) {
  ByteWriter file;
  file.Text("P6 " + std::to_string(bitmap.GetWidth()) + " " + std::to_string(bitmap.GetHeight()) +
            " 255\n");
  RgbRows colors(bitmap);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (const TRGBPixel color : colors[y]) file.U8(color.Red).U8(color.Green).U8(color.Blue);
  }
  WriteFileBytes(path, file.Data());
}

testing::AssertionResult SameColors(const TKvBitmap& actual, const TKvBitmap& expected,
                                    int tolerance) {
  using testing::PrintToString;
  if (actual.GetSize() != expected.GetSize()) {
    return testing::AssertionFailure() << "the size is " << PrintToString(actual.GetSize())
                                       << ", not " << PrintToString(expected.GetSize());
  }
  RgbRows actualRows(actual);
  RgbRows expectedRows(expected);
  for (int y = 0; y < actual.GetHeight(); ++y) {
    const auto is = actualRows[y];
    const auto should = expectedRows[y];
    for (size_t x = 0; x < is.size(); ++x) {
      if (Difference(is[x], should[x]) <= tolerance) continue;
      return testing::AssertionFailure()
             << "pixel (" << x << ", " << y << ") is " << PrintToString(is[x]) << ", not "
             << PrintToString(should[x]);
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SameAlpha(const TKvBitmap& actual, const TKvBitmap& expected,
                                   int tolerance) {
  return SameColors(AlphaOf(actual), AlphaOf(expected), tolerance);
}

double MeanDifference(const TKvBitmap& a, const TKvBitmap& b) {
  // Two empty pictures count as infinitely different too, which keeps the division by the area
  // below from being 0 / 0.
  if (a.GetSize() != b.GetSize() || a.IsEmpty()) return std::numeric_limits<double>::infinity();
  RgbRows aRows(a);
  RgbRows bRows(b);
  double sum = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    const ConstByteSpan left = BytesOf(aRows[y]);
    const ConstByteSpan right = BytesOf(bRows[y]);
    for (size_t i = 0; i < left.size(); ++i) sum += std::abs(left[i] - right[i]);
  }
  return sum / static_cast<double>(3 * a.GetSize().Area());
}

void PrintTo(TRGBPixel pixel, std::ostream* out) {
  *out << "rgb(" << +pixel.Red << ", " << +pixel.Green << ", " << +pixel.Blue << ")";
}

void PrintTo(Size size, std::ostream* out) { *out << size.width << " x " << size.height; }

void PrintTo(TKvPixelFormat format, std::ostream* out) {
  // Indexed by the enumerator's value, so the names must keep the order of TKvPixelFormat.
  constexpr const char* kNames[] = {"kvNoFormat", "kv1g",     "kv8p",   "kv8g",
                                    "kv16g",      "kv24RGB",  "kv32f",  "kvCMYK",
                                    "kvRGB48",    "kvCIELab", "kv32RGB"};
  *out << kNames[static_cast<size_t>(format)];
}

}  // namespace kovra
