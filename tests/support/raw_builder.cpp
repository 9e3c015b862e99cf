/*
 * Assembles small TIFF and CIFF camera files in memory, then identifies and decodes them with the
 * raw codec. RawBuilder writes each piece at a given position, and CameraTiff and CameraCiff use
 * fixed layouts that tests extend with tags or records. A typical path is CameraTiff, sample data
 * put at kSensorOffset, Shrunk for a small camera, Load, and HasMosaic to compare the outcome.
 */
#include "support/raw_builder.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/raw/identify.h"
#include "model/byte_writer.h"
#include "model/params.h"

namespace kovra::raw {

RawBuilder& RawBuilder::Resize(int64_t size) {
  bytes.resize(static_cast<size_t>(size));
  return *this;
}

RawBuilder& RawBuilder::Put(int64_t at, ConstByteSpan data) {
  // The file only grows here: 4 bytes put at 10 into a file of 6 make it 14 long, with zeros from
  // 6 to 9. Bytes that were already there are overwritten.
  Resize(std::max<int64_t>(std::ssize(bytes), at + std::ssize(data)));
  CopyBytes(ByteSpan(bytes).subspan(static_cast<size_t>(at)), data);
  return *this;
}

RawBuilder& RawBuilder::Words(int64_t at, const std::vector<int>& words) {
  ByteWriter out(order_);
  for (const int word : words) out.U16(word);
  return Put(at, out.Data());
}

RawBuilder& RawBuilder::Longs(int64_t at, const std::vector<int64_t>& longs) {
  ByteWriter out(order_);
  for (const int64_t value : longs) out.U32(value);
  return Put(at, out.Data());
}

RawBuilder& RawBuilder::Directory(int64_t at, const std::vector<TiffTag>& tags, int64_t next) {
  ByteWriter out(order_);
  out.U16(std::ssize(tags));
  // Every entry has type 4, a 32-bit number, and takes 12 bytes. With the count and the next
  // offset, three tags take 2 + 36 + 4 = 42 bytes.
  for (const TiffTag& tag : tags) out.U16(tag.tag).U16(4).U32(tag.count).U32(tag.value);
  return Put(at, out.U32(next).Data());
}

RawBuilder CameraTiff(std::string_view make, std::string_view model, Size rawSize,
                      std::vector<TiffTag> sensorTags, std::vector<TiffTag> mainTags) {
  // Tag 330 points to the second directory at 200. The main one starts at 20 and takes 54 bytes
  // with these four tags, so at most ten more fit before the second overwrites its end.
  mainTags.insert(mainTags.begin(), {{271, 400}, {272, 464}, {273, kSensorOffset}, {330, 200}});
  sensorTags.insert(sensorTags.begin(),
                    {{256, rawSize.width}, {257, rawSize.height}, {273, kSensorOffset}});
  RawBuilder file;
  // The words 0 and 20 form the 32-bit offset of the main directory, high half first as in any
  // big-endian file.
  file.Text(0, "MM").Words(2, {42, 0, 20}).Directory(20, mainTags).Directory(200, sensorTags);
  return file.Text(400, make).Text(464, model).Resize(kSensorOffset);
}

Bytes Heap(const std::vector<HeapRecord>& records) {
  ByteWriter heap;
  ByteWriter table;
  table.U16(std::ssize(records));
  for (const HeapRecord& record : records) {
    // The offset is where the data is about to go, so it is taken before the append.
    table.U16(record.type).U32(std::ssize(record.data)).U32(heap.Size());
    heap.Append(record.data);
  }
  // The table follows the data, and the last four bytes say where it starts. One record of 5 bytes
  // puts the table at 5 and makes the heap 5 + 12 + 4 = 21 bytes long.
  return heap.Append(table.U32(heap.Size()).Data()).Release();
}

Bytes CameraCiff(std::string_view model, Size rawSize, std::vector<HeapRecord> records) {
  const Bytes names = ByteWriter().Text("Canon").U8(0).Text(model).U8(0).Release();
  const Bytes sensor = ByteWriter().U16(0).U16(rawSize.width).U16(rawSize.height).Release();
  // The caller's records come after these two, in the same inner heap.
  records.insert(records.begin(), {{0x2807, Heap({{0x080A, names}})}, {0x1031, sensor}});
  ByteWriter file;
  // The header is 2 + 4 + 8 + 12 = 26 bytes long, and the outermost heap starts right after it.
  file.Text("II").U32(26).Text("HEAPCCDR").Zeros(12);
  return file.Append(Heap({{0x300A, Heap(records)}})).Release();
}

Bytes FlatJpeg(Size size, TColor color) {
  TKvBitmap picture(size, kv24RGB);
  picture.Fill(color);
  TMemoryStream stream;
  TIOParamsVals params;
  LocalProgress progress;
  EncodeJpeg(stream, picture, params, progress);
  return stream.Release();
}

std::optional<Camera> Identify(ConstByteSpan file) {
  RawFile raw(file);
  return IdentifyRaw(raw);
}

Camera Shrunk(const RawBuilder& file, Size size, int rawWidth) {
  // Throws if the file is not identified as a camera's.
  Camera camera = Identify(file.bytes).value();
  camera.size = size;
  // The rows of the top margin are added to the height: 4 visible rows below a margin of 2 need
  // data for 6. The width gets no such addition, so a caller that needs more columns passes
  // rawWidth.
  camera.rawSize = {rawWidth > 0 ? rawWidth : size.width, size.height + camera.margin.y};
  camera.dataOffset = kSensorOffset;
  return camera;
}

SensorImage Load(const RawBuilder& file, const Camera& camera, const CameraCodes& codes) {
  RawFile raw(file.bytes);
  // This RawFile is new, so its byte order is taken from the mark at the start of the file before
  // anything is decoded.
  raw.order = raw.OrderAt(0);
  LocalProgress progress;
  return LoadSensor(raw, camera, progress, false, codes);
}

testing::AssertionResult HasMosaic(SensorImage& image, const Camera& camera,
                                   const std::function<int(int x, int y)>& expected) {
  for (int y = 0; y < camera.size.height; ++y) {
    for (int x = 0; x < camera.size.width; ++x) {
      // The other colours stay zero and the whole pixel is compared, so a sample that lands in the
      // wrong colour fails too.
      SensorPixel pixel{};
      pixel[RawColorAt(camera.filters, y, x)] = static_cast<uint16_t>(expected(x, y));
      if (image.Row(y)[x] == pixel) continue;
      return testing::AssertionFailure() << camera.model << " has " << image.RawPixelAt(y, x)
                                         << " for " << expected(x, y) << " at " << x << ", " << y;
    }
  }
  return testing::AssertionSuccess();
}

int NoiseAt(int x, int y, int bits) {
  // Unsigned arithmetic wraps, so the same position gives the same sample on every run. Adding 1
  // keeps the first row and column from multiplying by zero.
  const uint32_t mixed = (x + 1u) * 2654435761u + (y + 1u) * 40503u * 65599u;
  // The highest bits are kept: 12 bits shift by 20 and give 0 to 4095. From 1 to 31 bits the shift
  // is valid and the result not negative.
  return static_cast<int>((mixed ^ mixed >> 15) * 2246822519u >> (32 - bits));
}

}  // namespace kovra::raw
