// The engine's saves: the choice of a format, and the frame around its writer.
#include "io/built_in_codec.h"
#include "io/file_formats.h"
#include "io/image_io.h"
#include "platform/replacing_file_stream.h"

namespace kovra {
namespace {

struct SaveExtensions {
  TKvImageFormat type;
  // Unused places stay empty, and both loops over the list skip them.
  std::string_view extensions[6];
};

// These decide before the table of formats does, whatever was registered there.
constexpr SaveExtensions kSaveExtensions[] = {
    {iifJPEG, {".jpg", ".jpeg", ".jpe", ".jif"}},
    {iifJP2, {".jp2"}},
    {iifJ2K, {".j2k", ".jpc", ".j2c"}},
    {iifPCX, {".pcx"}},
    {iifDCX, {".dcx"}},
    {iifGIF, {".gif"}},
    {iifTIFF, {".tif", ".tiff", ".fax", ".g3f", ".g3n"}},
    {iifPNG, {".png"}},
    {iifBMP, {".bmp", ".dib", ".rle"}},
    {iifTGA, {".tga", ".targa", ".vda", ".icb", ".vst", ".win"}},
    {iifPXM, {".pxm", ".pbm", ".pgm", ".ppm"}},
    {iifICO, {".ico"}},
    {iifWBMP, {".wbmp"}},
    {iifPS, {".ps", ".eps"}},
    {iifPDF, {".pdf"}},
    {iifPSD, {".psd"}},
};

void WriteBuiltIn(const BuiltInCodec& codec, CodecCall& call) {
  // This is the engine's own bitmap, so a conversion outlasts the save.
  if (codec.saveFormats == SaveFormats::kRgbOrBilevel) MakeRgbOrBilevel(call.bitmap);

  const std::string_view tag = codec.streamHeader.tag;
  // A stream header needs all three: a stream as the target, a tag, and StreamHeaders switched on.
  if (call.IsFile() || tag.empty() || !call.engine.StreamHeaders) return codec.write(call);

  AbortOnBadData(call.progress, [&] {
    // The header stands before data whose size is known only afterwards, so room for it is kept
    // first and filled in after the write. An aborted write leaves it uncompleted.
    const int64_t header = ReserveStreamHeader(call.stream);
    codec.write(call);
    if (!call.progress.Aborted()) CompleteStreamHeader(call.stream, header, tag);
  });
}

bool HasRegisteredWriter(const TKvFileFormatEntry* row) {
  return row != nullptr && !row->BuiltIn && row->WriteProc != nullptr;
}

void WriteRegistered(const TKvFileFormatEntry& row, CodecCall& call) {
  MakeRgbOrBilevel(call.bitmap);
  // A save to a stream keeps the name of the last file in Params, but takes the new type.
  if (call.IsFile()) call.params.FileName = call.fileName;
  call.params.FileType = row.FileType;
  row.WriteProc(call.stream, call.bitmap, call.params, call.progress);
}

}  // namespace

// The fixed list comes first: ".fax" is iifTIFF even if the table has another row for it. A row
// registered at run time gives iifUnknown, which sends SaveToFile on to that row's writer.
TKvImageFormat BuiltInSaveFormat(std::string_view extension) {
  for (const SaveExtensions& format : kSaveExtensions) {
    for (const std::string_view listed : format.extensions) {
      // Without the test for an empty place, an empty extension would match the first spare place,
      // which belongs to JPEG.
      if (!listed.empty() && SameText(listed, extension)) return format.type;
    }
  }
  const TKvFileFormatEntry* row = FindFileFormatByExtension(extension);
  return row != nullptr && row->BuiltIn ? row->FileType : iifUnknown;
}

// The views point into string literals, so they stay valid after the call.
std::vector<std::string_view> FixedSaveExtensions() {
  std::vector<std::string_view> extensions;
  for (const SaveExtensions& format : kSaveExtensions) {
    for (const std::string_view listed : format.extensions) {
      if (!listed.empty()) extensions.push_back(listed);
    }
  }
  return extensions;
}

void TImageIO::SaveToFile(const WideString& fileName) {
  if (fileName.empty()) return;
  Start([this, fileName] {
    const std::string extension = ExtractFileExt(fileName);
    const TKvImageFormat builtIn = BuiltInSaveFormat(extension);
    const TKvFileFormatEntry* row = FindFileFormatByExtension(extension);
    if (builtIn != iifUnknown) {
      SaveFile(fileName, builtIn);
    } else if (HasRegisteredWriter(row)) {
      WriteToFile(fileName, row->FileType, [&](CodecCall& call) { WriteRegistered(*row, call); });
    } else {
      Aborting = true;
    }
  });
}

void TImageIO::SaveToStream(TStream& stream, TKvImageFormat type) {
  Start([this, &stream, type] {
    const TKvFileFormatEntry* row = FindFileFormatByType(type);
    // A built-in writer goes before a registered one. With neither, SaveStream finds no write
    // function and sets Aborting.
    if (CodecOf(type).write != nullptr || !HasRegisteredWriter(row))
      return SaveStream(stream, type);
    WriteToStream(stream, [&](CodecCall& call) { WriteRegistered(*row, call); });
  });
}

void TImageIO::SaveFile(const WideString& fileName, TKvImageFormat type) {
  Start([this, fileName, &codec = CodecOf(type)] {
    if (codec.write == nullptr) {
      Aborting = true;
    } else {
      WriteToFile(fileName, codec.type, [&](CodecCall& call) { WriteBuiltIn(codec, call); });
    }
  });
}

void TImageIO::SaveStream(TStream& stream, TKvImageFormat type) {
  Start([this, &stream, &codec = CodecOf(type)] {
    if (codec.write == nullptr) {
      Aborting = true;
    } else {
      WriteToStream(stream, [&](CodecCall& call) { WriteBuiltIn(codec, call); });
    }
  });
}

void TImageIO::WriteToFile(const WideString& fileName, TKvImageFormat type, const Writer& write) {
  // Set ahead of the open, so that a file that cannot be created leaves the save marked as
  // aborted.
  Aborting = true;
  std::optional<ReplacingFileStream> file(std::in_place, fileName);
  RunAndFinish([&] {
    // Only a write that did not abort is committed, and an error that AbortOnBadData catches from
    // Commit counts as an abort too.
    if (WriteInFrame(*file, fileName, write)) {
      AbortOnBadData(NewProgressRecord(), [&] { file->Commit(); });
    }
    // Whoever hears of the end finds the folder as it will stay.
    file.reset();
    Params.FileName = fileName;
    Params.FileType = type;
  });
}

void TImageIO::WriteToStream(TStream& stream, const Writer& write) {
  RunAndFinish([&] { WriteInFrame(stream, {}, write); });
}

bool TImageIO::WriteInFrame(TStream& stream, WideStringView fileName, const Writer& write) {
  if (!MakeConsistentBitmap()) return false;
  CodecCall call{*this, stream, *KvBitmap(), Params, NewProgressRecord(), fileName};
  write(call);
  // False here keeps WriteToFile from committing; a save to a stream ignores it, since what was
  // written is already there.
  return !Aborting;
}

}  // namespace kovra
