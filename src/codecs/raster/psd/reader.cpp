/*
 * Decodes a PSD by walking its sections in file order: header, palette, image resources, layers,
 * merged image. The first three fill the parameters and the PixelRules that govern all later pixel
 * reading. ReadPixels then decides between layers and merged image, and seeks by the remembered
 * start of the layer section, since the layer functions leave the reader anywhere. Raised EBadData
 * ends in the guard around DecodePSD.
 */
#include "codecs/raster/psd/layer_reader.h"
#include "codecs/raster/psd/psd.h"
#include "codecs/raster/psd/resources.h"
#include "model/size_gate.h"

namespace kovra {
namespace psd {
namespace {

constexpr int kDefaultDpi = 96;

Header ReadHeader(ByteReader& reader, TIOParamsVals& params) {
  const std::optional<Header> header = ParseHeader(reader.Take(kHeaderSize));
  Require(header.has_value(), "Not a PSD file");
  const Size size = CheckedSize(header->width, header->height);
  params.Width = size.width;
  params.Height = size.height;
  params.BitsPerSample = header->bits;
  params.SamplesPerPixel = header->channels;
  // The default goes in before ReadResources is handed the same parameters.
  params.SetDpi(kDefaultDpi, kDefaultDpi);
  return *header;
}

ColorTable ReadPalette(ByteReader& reader, ColorMode mode) {
  // The section is taken whatever the mode, so that the reader moves on to the resources.
  const ConstByteSpan data = reader.Take(reader.U32());
  ColorTable palette{};
  if (mode != ColorMode::kIndexed) return palette;

  Require(data.size() == kPaletteSize, "An indexed image lacks its palette");
  const size_t count = palette.size();
  for (size_t i = 0; i < count; ++i) {
    // The file stores all reds, then all greens, then all blues. With 256 entries, colour 5 comes
    // from bytes 5, 261 and 517.
    palette[i] = MakeRGBPixel(data[i], data[count + i], data[2 * count + i]);
  }
  return palette;
}

void ReadMergedImage(ByteReader& reader, const PixelRules& rules, Size size, TKvBitmap& bitmap,
                     TKvProgressRecord& progress) {
  const Header& header = rules.header;
  const int colors = PixelFormatChannels(NativeFormatOf(header));
  Require(header.channels >= colors, "The image lacks a colour channel");
  // The first channel beyond the colours is taken as alpha, such as the fourth of an RGB image.
  // Indexed images get theirs from the transparent index instead.
  const bool hasAlpha =
      header.channels > colors && rules.TakesAlphaChannel() && header.mode != ColorMode::kIndexed;

  RequireRoomFor(reader.Remaining(), size, colors * header.bits);
  // All channels of the header are passed, even those never read, because the table of row lengths
  // covers them and stands before the first row.
  ChannelReader channels(reader, reader.Remaining(), size, header.bits, header.channels);
  TKvBitmap spare;
  TKvBitmap& decoded = rules.Begin(bitmap, spare, size);
  RowProgress rows(progress, (colors + (hasAlpha ? 1.0 : 0.0)) * size.height);
  for (int channel = 0; channel < colors; ++channel) channels.ReadInto(decoded, channel, &rows);
  // Has to follow the colours, since the channel reader just moves forward.
  if (hasAlpha) channels.ReadInto(*decoded.GetAlphaChannel(), 0, &rows);
  rules.Finish(bitmap, decoded);
}

// From the section of the layers on.
void ReadPixels(ByteReader& reader, const PixelRules& rules, TKvBitmap& bitmap,
                TKvProgressRecord& progress, const PsdReadOptions& options) {
  const Size size = CheckedSize(rules.header.width, rules.header.height);
  const int64_t sectionLength = reader.U32();
  const int64_t section = reader.Position();
  // This moves the reader past the count, hence the seek back to `section` before the layers are
  // read in full.
  const int layerCount = sectionLength > 0 ? ReadLayerCount(reader) : 0;

  if (options.Layers != nullptr && layerCount > 0 && (options.LayersOnly || layerCount == 1)) {
    // The caller may lay the layers on a sheet of the document's size.
    RequireRoomFor(reader.Size(), size, 1);
    reader.SeekTo(section);
    ReadLayers(reader, rules, *options.Layers, progress);
    // If no layer had pixels, the list may still be empty, and the merged image is decoded after
    // all.
    if (options.LayersOnly && !options.Layers->empty()) return;
  }
  reader.SeekTo(section + sectionLength);
  ReadMergedImage(reader, rules, size, bitmap, progress);

  // Comes after the merged image, whose alpha it replaces or removes. The position is put back
  // afterwards.
  if (options.AlphaOfOnlyLayer && layerCount == 1) {
    const int64_t end = reader.Position();
    reader.SeekTo(section);
    TakeAlphaOfOnlyLayer(reader, rules, bitmap);
    reader.SeekTo(end);
  }
}

}  // namespace
}  // namespace psd

bool DetectPSD(TStream& stream) {
  // A stream shorter than a header is simply not a PSD, as ParseHeader checks the length first.
  return psd::ParseHeader(PeekBytes(stream, psd::kHeaderSize)).has_value();
}

void DecodePSD(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, const PsdReadOptions& options) {
  AbortOnBadData(progress, [&] {
    progress.Report(0);
    ByteReader reader(stream, ByteOrder::kBig);
    const psd::Header header = psd::ReadHeader(reader, params);
    const ColorTable palette = psd::ReadPalette(reader, header.mode);
    const psd::Resources resources = psd::ReadResources(reader.Take(reader.U32()), params);
    // By now the parameters are complete, and no pixel data has been touched.
    if (paramsOnly) return;

    // A requested thumbnail stands in for the picture, so neither layers nor merged image are
    // decoded.
    if (params.ThumbnailRequested && resources.hasThumbnail) {
      return bitmap.Assign(*params.ExifThumbnail);
    }
    psd::ReadPixels(reader, {header, palette, resources.transparentIndex, params.NativePixelFormat},
                    bitmap, progress, options);
  });
}

}  // namespace kovra
