// The engine's loads: the choice of a format, and the frame around its reader.
#include "io/built_in_codec.h"
#include "io/detection.h"
#include "io/file_formats.h"
#include "io/image_io.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

// A codec loads either through read, which ReadInFrame surrounds with the common steps, or through
// load, which takes over the whole frame; one of the two is enough.
bool CanLoad(const BuiltInCodec& codec) { return codec.read != nullptr || codec.load != nullptr; }

// False when the header that the stream must have is not there.
bool EnterStreamHeader(const StreamHeaderRule& rule, CodecCall& call) {
  if (call.IsFile() || rule.tag.empty()) return true;
  // A required header is looked for only while StreamHeaders is on, an optional one in every
  // stream.
  if (!rule.optional && !call.engine.StreamHeaders) return true;

  const StreamHeader header = ReadStreamHeader(call.stream, rule);
  call.dataSize = header.dataSize;
  return header.found || rule.optional;
}

}  // namespace

// ---- The choice of a format

void TImageIO::LoadFromFile(const WideString& fileName) {
  if (KvBitmap() == nullptr) return;
  Start([this, fileName] {
    // An address is recognised before its extension counts, so one that ends in ".avi" is
    // downloaded rather than opened as a video file.
    if (IsURL(fileName)) return LoadFromURL(fileName);
    const std::string extension = ExtractFileExt(fileName);
    if (SameText(extension, ".avi")) return LoadFromAVIFile(fileName);

    const TKvFileFormatEntry* row = FindFileFormatByExtension(extension);
    if (row == nullptr) return AbortAndFinish();
    if (!row->BuiltIn) return LoadRegisteredFile(*row, fileName, /*exceptionAborts=*/true);

    if (row->ReadProc == nullptr) ForgetLastFile();
    LoadFile(fileName, row->FileType);
  });
}

void TImageIO::LoadFromFileAuto(const WideString& fileName) {
  Start([this, fileName] {
    const TKvImageFormat type = DetectFileFormat(fileName, /*verifyExtension=*/false);
    if (FindFileFormatByType(type) == nullptr) return LoadFromFile(fileName);
    LoadFromFileFormat(fileName, type);
  });
}

void TImageIO::LoadFromFileFormat(const WideString& fileName, TKvImageFormat type) {
  if (type == iifRawPixels) return LoadFromFileRawPixels(fileName);
  Start([this, fileName, type] {
    const TKvFileFormatEntry* row = FindFileFormatByType(type);
    if (row == nullptr) return AbortAndFinish();
    if (!row->BuiltIn) return LoadRegisteredFile(*row, fileName, /*exceptionAborts=*/false);
    // LoadFromFile chooses by extension instead. For a built-in format it ends in LoadFile, which
    // aborts if that codec cannot load either, so the two do not call each other in a circle.
    if (!CanLoad(CodecOf(type))) return LoadFromFile(fileName);
    LoadFile(fileName, type);
  });
}

void TImageIO::LoadFromFileRawPixels(const WideString& name) {
  if (!name.empty()) LoadFile(name, iifRawPixels);
}

void TImageIO::LoadFromStream(TStream& stream) {
  // The stream is held by reference and the operation may run on the worker thread, so the caller
  // must keep the stream alive until the load has ended.
  Start([this, &stream] {
    const TKvImageFormat type = DetectStreamFormat(stream);
    if (type == iifUnknown) return AbortAndFinish();
    LoadFromStreamFormat(stream, type);
  });
}

void TImageIO::LoadFromStreamFormat(TStream& stream, TKvImageFormat type) {
  // No endless recursion: LoadFromStream passes a type on only when detection has found one.
  if (type == iifUnknown) return LoadFromStream(stream);
  if (type == iifRawPixels) return LoadFromStreamRawPixels(stream);
  Start([this, &stream, type] {
    const TKvFileFormatEntry* row = FindFileFormatByType(type);
    if (row == nullptr) return AbortAndFinish();
    if (row->BuiltIn) {
      LoadStream(stream, type);
      return;
    }
    ForgetLastFile();
    if (row->ReadProc == nullptr) return AbortAndFinish();
    LoadRegistered(*row, stream, {}, /*exceptionAborts=*/false);
  });
}

void TImageIO::LoadFromBuffer(ConstByteSpan buffer, TKvImageFormat type) {
  Start([this, buffer, type] {
    // This stream lives only as long as the operation, so the load started inside must be complete
    // before LoadFromStreamFormat returns. The span does not own its bytes either, so they must
    // last until then.
    TKvMemStream stream(buffer);
    LoadFromStreamFormat(stream, type);
  });
}

// ---- Built-in formats

int TImageIO::LoadFile(const WideString& fileName, TKvImageFormat type) {
  return StartCounting([this, fileName, &codec = CodecOf(type)] {
    if (!CanLoad(codec)) {
      AbortAndFinish();
      return 0;
    }
    // Raised before the open, so that an exception from the stream's constructor leaves the flag
    // set.
    if (codec.failedOpenAborts) Aborting = true;
    TKvWideFileStream stream(fileName);
    return LoadBuiltIn(codec, stream, fileName);
  });
}

int TImageIO::LoadStream(TStream& stream, TKvImageFormat type) {
  return StartCounting([this, &stream, &codec = CodecOf(type)] {
    if (CanLoad(codec) && codec.loadsFromStreams) return LoadBuiltIn(codec, stream, {});
    AbortAndFinish();
    return 0;
  });
}

int TImageIO::LoadBuiltIn(const BuiltInCodec& codec, TStream& stream, WideStringView fileName) {
  // A format registered at run time for the codec's extension takes the load over. It is then a
  // load from a stream: Params.FileName ends up empty and the count is 0.
  const TKvFileFormatEntry* rival = FindFileFormatByExtension(codec.yieldsWithExtension);
  if (rival != nullptr && !rival->BuiltIn) {
    LoadFromStreamFormat(stream, rival->FileType);
    return 0;
  }
  // Without a usable bitmap the load ends without counting as aborted, but DoFinishWork is still
  // called.
  if (!MakeConsistentBitmap()) {
    ClearAborting();
    DoFinishWork();
    return 0;
  }
  CodecCall call{*this, stream, *KvBitmap(), Params, NewProgressRecord(), fileName};
  if (codec.load != nullptr) {
    codec.load(call);
  } else {
    ReadInFrame(codec, call);
  }
  return call.imageCount;
}

void TImageIO::ReadInFrame(const BuiltInCodec& codec, CodecCall& call) {
  RunAndFinish([&] {
    Params.ResetInfo();
    if (!EnterStreamHeader(codec.streamHeader, call)) return call.progress.Abort();

    const int64_t dataStart = call.stream.Position();
    call.bitmap.RemoveAlphaChannel();
    codec.read(call);
    // However much the codec has read, the stream ends just behind its data, so that a reader can
    // go on from there: a start of 40 and a size of 1000 give position 1040.
    if (call.dataSize) call.stream.SetPosition(dataStart + *call.dataSize);

    if (codec.resolution != ResolutionSteps::kNone) {
      ApplyDefaultDPI();
      // After a failure Params may describe an image that was never made.
      if (codec.resolution == ResolutionSteps::kAll && AutoAdjustDPI && !Aborting) AdjustDPI();
      PassResolutionToView();
    }
    Params.FileName = call.fileName;
    Params.FileType = codec.type;
    Update();
  });
}

// ---- Formats registered at run time

void TImageIO::LoadRegisteredFile(const TKvFileFormatEntry& entry, const WideString& fileName,
                                  bool exceptionAborts) {
  ForgetLastFile();
  if (entry.ReadProc == nullptr) return AbortAndFinish();
  Aborting = true;
  TKvWideFileStream stream(fileName);
  LoadRegistered(entry, stream, fileName, exceptionAborts);
}

void TImageIO::LoadRegistered(const TKvFileFormatEntry& entry, TStream& stream,
                              WideStringView fileName, bool exceptionAborts) {
  RunAndFinish([&] {
    if (!MakeConsistentBitmap()) return;
    Params.FileName = fileName;
    Params.FileType = entry.FileType;
    TKvProgressRecord progress = NewProgressRecord();
    try {
      entry.ReadProc(stream, *KvBitmap(), Params, progress, /*paramsOnly=*/false);
    } catch (...) {
      // LoadFromFile has the reader's exception turned into an abort and still gets the update;
      // the other callers let it pass on to RunAndFinish.
      if (!exceptionAborts) throw;
      Aborting = true;
    }
    if (!Aborting) {
      if (AutoAdjustDPI) AdjustDPI();
      PassResolutionToView();
    }
    Update();
  });
}

void TImageIO::ForgetLastFile() {
  Params.FileName.clear();
  Params.FileType = iifUnknown;
  Params.ResetInfo();
}

// ---- Parameters only

void TImageIO::ParamsFromFile(const WideString& fileName) {
  // Detection and the reading of Params must not overlap a load still running on the worker.
  thread_.Wait();
  ParamsFromFileFormat(fileName, DetectFileFormat(fileName, /*verifyExtension=*/true));
}

void TImageIO::ParamsFromStream(TStream& stream) {
  thread_.Wait();
  ParamsFromStreamFormat(stream, DetectStreamFormat(stream));
}

void TImageIO::ParamsFromFileFormat(const WideString& fileName, TKvImageFormat type) {
  thread_.Wait();
  // Stands for a failed open: ReadParams clears the flag once the stream exists, and if the
  // constructor throws, TryReadParams catches that and sets FileType to iifUnknown.
  Aborting = true;
  TryReadParams(type, [&] {
    TKvWideFileStream stream(fileName);
    ReadParams(stream, fileName);
  });
  Params.FileName = fileName;
  DoFinishWork();
}

void TImageIO::ParamsFromStreamFormat(TStream& stream, TKvImageFormat type) {
  thread_.Wait();
  TryReadParams(type, [&] { ReadParams(stream, {}); });
  DoFinishWork();
}

void TImageIO::TryReadParams(TKvImageFormat type, const std::function<void()>& read) {
  // ReadParams takes the type from here, so it must be set before read runs.
  Params.FileType = type;
  Params.ResetInfo();
  try {
    read();
  } catch (...) {
    Aborting = true;
  }
  if (Aborting) Params.FileType = iifUnknown;
}

void TImageIO::ReadParams(TStream& stream, WideStringView fileName) {
  ClearAborting();
  const TKvFileFormatEntry* row = FindFileFormatByType(Params.FileType);
  if (row == nullptr) return;

  // The codec gets a bitmap of its own, so the engine's picture stays as it is.
  TKvBitmap spare;
  CodecCall call{*this, stream, spare, Params, NewProgressRecord().Silent(), fileName};
  call.paramsOnly = true;
  if (!row->BuiltIn) {
    if (row->ReadProc != nullptr) row->ReadProc(stream, spare, Params, call.progress, true);
  } else if (const auto read = CodecOf(row->FileType).read) {
    // A codec that has only load gives no parameters; Params then keeps its reset values.
    read(call);
  }
}

}  // namespace kovra
